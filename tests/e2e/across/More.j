interface class Thing extension More
  int kindsTwice;
end;

interface instance Thing extension More
  int doubleSize;
end;

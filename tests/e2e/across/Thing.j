interface class Thing : Object
  int kinds;
end;

interface instance Thing
  int size;
  int describe int x;
  int describe dynamic x;
end;

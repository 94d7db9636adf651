implementation class Thing extension More
  int kindsTwice
  {
    return 2 * [self kinds];
  }
end;

implementation instance Thing extension More
  int doubleSize
  {
    return 2 * [self size];
  }
end;

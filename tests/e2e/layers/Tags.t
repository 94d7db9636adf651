implementation class State extension Tags
end;

implementation instance State extension Tags
  int tag
  {
    return 7;
  }
end;

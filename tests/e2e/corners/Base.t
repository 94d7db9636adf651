implementation class Base
end;

implementation instance Base
  int value
  {
    return 7;
  }

  int twice
  {
    return 2 * [self value];
  }
end;

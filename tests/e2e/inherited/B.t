implementation class B
  redefine int scale int x
  {
    return x == -7 ? 200 : 2 * x;
  }
end;

implementation instance B
  redefine void put int v
  {
    value += v == -3 ? 1 : v;
  }

  redefine int (r) twice int x
  {
    r = x == 4 ? 9 : x + x;
  }
end;

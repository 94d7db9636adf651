implementation class Vec
  instance (id) x int px y int py
  {
    instance (id) v = [self new];
    [v set_x px];
    [v set_y py];
    return v;
  }
end;

implementation instance Vec
{
  public mutable int x, y;
}
  int dot Vec other
  {
    return x * [other x] + y * [other y];
  }

  ByteString unit
  {
    return "geom";
  }
end;

interface class Vec : Object
  instance (id) x int px y int py;
end;

interface instance Vec
{
  public mutable int x, y;
}
  int dot Vec other;
  ByteString unit;
end;

interface class Shape : Object
{
  static int made;
}
  instance (id) make int s;
  int count;
  int twice int x;
  ByteString kind;
end;

interface instance Shape : instance (Printable)
{
  protected int side;
  public mutable int color;
}
  redefine ByteString name;
  redefine int area;
  void setSide int s;
  int twiceSide;
end;

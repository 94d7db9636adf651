interface class Shape : Object
{
  static int made;
  Shape last;
}
  instance (id) make int s;
  Shape latest;
  int count;
  int twice int x;
  ByteString kind;
end;

interface instance Shape : instance (Printable)
{
  protected int side;
  public mutable int color;
  Shape neighbour;
}
  redefine ByteString name;
  redefine int area;
  void setSide int s;
  int twiceSide;
  void setNeighbour Shape s;
  void promote;
  int neighbourArea;
end;

implementation class Shape
  /* A new instance of the receiver, which may be a sub of Shape.  */
  instance (id) make int s
  {
    instance (id) shape = [self new];
    [shape setSide s];
    made++;
    last = shape;
    return shape;
  }

  /* The last shape made by this class, kept in a variable of its class
     object.  */
  Shape latest
  {
    return last;
  }

  int count
  {
    return made;
  }

  int twice int x
  {
    return x + x;
  }

  ByteString kind
  {
    return "a shape";
  }
end;

implementation instance Shape
{
  protected int side;
  public mutable int color;
  Shape neighbour;
}
  redefine ByteString name
  {
    return "shape";
  }

  redefine int area
  {
    return 0;
  }

  void setSide int s
  {
    side = s < 0 ? -s : s;
  }

  /* The class-side method of the class being defined.  */
  int twiceSide
  {
    return twice (side);
  }

  void setNeighbour Shape s
  {
    neighbour = s;
  }

  /* Becomes the last shape of its class.  */
  void promote
  {
    last = self;
  }

  int neighbourArea
  {
    return [neighbour area];
  }
end;

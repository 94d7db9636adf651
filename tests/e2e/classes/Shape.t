implementation class Shape
  /* A new instance of the receiver, which may be a sub of Shape.  */
  instance (id) make int s
  {
    instance (id) shape = [self new];
    [shape setSide s];
    made++;
    return shape;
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
end;

implementation class Square
  redefine ByteString kind
  {
    return "a square";
  }
end;

implementation instance Square
  redefine ByteString name
  {
    return "square";
  }

  redefine int area
  {
    return side * side;
  }
end;

implementation class Cube
  redefine ByteString kind
  {
    [Out text "cube, "];
    return [super kind];
  }
end;

implementation instance Cube
  redefine ByteString name
  {
    return "cube";
  }

  /* Six faces of the square it extends.  */
  redefine int area
  {
    int face = [super area];
    return 6 * face;
  }
end;

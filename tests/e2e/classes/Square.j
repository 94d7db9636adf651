interface class Square : Shape
  redefine ByteString kind;
end;

interface instance Square
  redefine ByteString name;
  redefine int area;
end;

interface class Cube : Square
  redefine ByteString kind;
end;

interface instance Cube
  redefine ByteString name;
  redefine int area;
end;

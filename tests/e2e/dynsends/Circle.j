interface class Circle : Shape
end;

interface instance Circle
  redefine int describe dynamic x;
end;

interface class Shape : Object
{
  Shape held;
}
  int probe dynamic x;
  void keep Shape s;
  int askHeld int v;
end;

interface instance Shape
{
  Shape partner;
}
  int describe dynamic x;
  int twice dynamic x and int y;
  void pair Shape s;
  int askPartner int v;
  int askArg Shape s with double d;
end;

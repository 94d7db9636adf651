interface class Box extension Extra
{
  static int hits;
  local static int tl;
  public mutable static ByteString word;
}
  int hit;
end;

interface instance Box extension Extra
{
  int extra;
  public mutable int tag;
  Box other;
}
  int bump Box o;
end;

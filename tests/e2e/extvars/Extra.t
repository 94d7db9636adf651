implementation class Box extension Extra
{
  static int hits;
  local static int tl;
  public mutable static ByteString word;
}
  int hit
  {
    hits++;
    tl += 10;
    return hits + tl + depth;
  }
end;

implementation instance Box extension Extra
{
  int extra;
  public mutable int tag;
  Box other;
}
  int bump Box o
  {
    other = o;
    extra += 5;
    tag = tag + 1;
    return extra + tag + [other size2] + [Box hit];
  }
end;

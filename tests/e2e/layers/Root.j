interface class Root : Object
{
  public mutable int limit;
  static int made;
}
  int depth;
  int madeCount;
  instance (id) make;
end;

interface instance Root
{
  public mutable int size;
}
  int level;
  ByteString name;
end;

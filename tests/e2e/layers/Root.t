implementation class Root
{
  public mutable int limit;
  static int made;
}
  int depth
  {
    return 1;
  }

  int madeCount
  {
    return made;
  }

  instance (id) make
  {
    made++;
    return [self new];
  }
end;

implementation instance Root
{
  public mutable int size;
}
  int level
  {
    return 1;
  }

  ByteString name
  {
    return "root";
  }
end;

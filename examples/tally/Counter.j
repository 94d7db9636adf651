interface class Counter : State
{
  static int made;
}
  instance (id) new;
  int made;
end;

interface instance Counter
{
  int count;
  public mutable int limit;
}
  /* Counts one more unless the limit is reached; answers whether it did.  */
  boolean increment;
  int current;
end;

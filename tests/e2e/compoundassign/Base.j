interface class Base : Object
{
  static long total;
}
  long total;
end;

interface instance Base
{
  public mutable int shared;
  protected double ratio;
}
end;

implementation class Base
{
  static long total;
}
  long total
  {
    return total;
  }
end;

implementation instance Base
{
  public mutable int shared;
  protected double ratio;
}
end;

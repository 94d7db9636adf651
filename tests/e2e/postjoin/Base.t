implementation class Base
end;

implementation instance Base
{
  int value;
}
  void put int v
  {
    value = v;
  }
end;

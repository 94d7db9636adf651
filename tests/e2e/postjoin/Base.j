interface class Base : Object
end;

interface instance Base
{
  int value;
}
  void put int v
    post value == v;
end;

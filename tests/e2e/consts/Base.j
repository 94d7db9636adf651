interface class Base : Object
{
  const ci = 42;
  const cl = 0x100000000;
  const cb = 'A';
  const cd = 2.5d;
  const cf = 1.5;
  const cs = "base\tconst";
  const cneg = -7;
  const cexpr = ci * 2 + 1;
  const clong = cl + ci;
  const cchain = cexpr;
  const later = cafter - 1;
  const cafter = 10;
  static int count;
  local static int tl;
  static ByteString name;
}
  void setup;
  int bumped;
end;

interface instance Base
{
  public mutable int v;
  int hidden;
}
  int sum;
  int scaled int a by int b = cexpr;
end;

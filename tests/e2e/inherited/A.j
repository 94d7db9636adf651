interface class A : Object
  int scale int x
    pre x > 0
    post x < 100;
  redefine void preconditionFailed selector method;
  redefine void postconditionFailed selector method;
end;

interface instance A
{
  int value;
}
  void put int v
    pre v > 100
    post value == old value + v;
  int total;
  int (r) twice int x
    post r == x + x;
  redefine void preconditionFailed selector method;
  redefine void postconditionFailed selector method;
end;

interface class K1 : Object
end;

interface instance K1
{
  int f1;
  double f2;
  int f3;
}
  boolean m41 long a44 p42 int a45 p43 long a46 = 9l p48 Object tg47;
  long m49 long a51 p50 int a52 p54 Object tg53;
end;

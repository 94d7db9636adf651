interface class K0 : Object
  long m14 double a16 p15 double a17 = 7.0d;
end;

interface instance K0 : instance (Beh)
{
  boolean f1;
  long f2;
}
  redefine int m10 boolean a11;
  void m24;
  int m25 int a28 p26 double a29 p27 double a30;
end;

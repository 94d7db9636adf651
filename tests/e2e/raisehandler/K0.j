interface class K0 : Object
{
  static int s2;
  static int s3;
}
end;

interface instance K0 : instance (Beh)
{
  double f1;
}
  redefine int m9 int a10;
  double m20 int a23 p21 boolean a24 p22 int a25;
  void m26 long a27;
end;

implementation class K0
  int pick int a72
  {
  }

  int pick long a73
  {
    return (2000 + int ((a73 & 255l)));
  }

  int pick double a74
  {
  }

end;

implementation instance K0
{
  long f1;
  long f2;
}
  redefine int m12 int a13
  {
  }

  int m27 double a29 p28 long a30
  {
  }

  (long, double) m31 int a34 p32 int a35 p33 boolean a36
  {
    return ([K0 pick 1], 0.001d);
  }

end;

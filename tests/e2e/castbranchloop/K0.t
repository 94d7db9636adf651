implementation class K0
  long m14 double a16 p15 double a17
  {
    int i63 = 0;
    a16 = (((38 - 64229l) != 4611686018427387904l) ? double (({ int i66 = 0; while ((i66 < 5)) { i66++; if (i66 < 4) { continue; } [Main ti 66 v i66]; } i63; })) : (a17 / ({ 123.456d; })));
    [Main td 14 v a16];
  }

end;

implementation instance K0
{
  boolean f1;
  long f2;
}
  redefine int m10 boolean a11
  {
  }

  void m24
  {
  }

  int m25 int a28 p26 double a29 p27 double a30
  {
  }

end;

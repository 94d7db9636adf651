interface class K2 : K1
  double m32;
end;

interface instance K2
{
  long f4;
  double f5;
  double f6;
}
  void m37 int a38
    post ([Main ck 224 v (old f4)] && [Main ck 225 v f4]);
  void m39 boolean a41 p40 boolean a42;
  redefine (int, long) m26;
end;

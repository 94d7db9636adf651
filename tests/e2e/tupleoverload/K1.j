interface class K1 : K0
{
  static int s6;
  static long s7;
}
end;

interface instance K1
{
  long f5;
}
  double m47 long a48
    pre [Main ck 517 v a48]
    post ([Main ck 518 v (old a48)] && [Main ck 519 v a48]);
  long m49 double a52 p50 int a53 p51 int a54
    pre [Main ck 733 v a54]
    post [Main ck 734 v (old a53)];
  int m55 int a56;
end;

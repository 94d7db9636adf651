interface class K2 : Object
{
  static int s11;
}
end;

interface instance K2
{
  int f8;
  int f9;
  double f10;
}
  void m64 boolean a66 p65 int a67
    pre [Main ck 646 v a67]
    post [Main ck 647 v (old f8)];
  int m68 double a70 p69 int a71
    post ([Main ck 324 v (old a71)] && [Main ck 325 v a71]);
end;

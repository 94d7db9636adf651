interface class K2 : K0
{
  static int s9;
}
end;

interface instance K2
{
  int f7;
  long f8;
}
  (int, long) m42 boolean a43;
  void m44 int a45
    post ([Main ck 307 v (old f8)] && [Main ck 308 v f8]);
  redefine void m24;
end;

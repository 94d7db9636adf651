interface class K2 : K0
end;

interface instance K2
{
  int f6;
  long f7;
  long f8;
}
  long m50 double a52 p51 boolean a53 = (0 > 1)
    post ([Main ck 22 v (old f6)] && [Main ck 23 v f6]);
  redefine double m20 int a23 p21 boolean a24 p22 int a25;
end;

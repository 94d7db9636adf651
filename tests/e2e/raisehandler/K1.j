interface class K1 : K0
{
  static long s4;
  static double s5;
}
  int m28;
end;

interface instance K1
  long m33 long a36 p34 long a37 p35 double a38 = 2.5d
    post ([Main ck 148 v (old s4)] && [Main ck 149 v s4]);
end;

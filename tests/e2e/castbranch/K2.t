implementation class K2
  double m32
  {
    double v143 = 7.0d;
    int i145;
    return ((i145 >= 1l) ? (- v143) : double (({ int i149 = 0; v143 = ((2.5d / ({ [Main ml (((-5l) | (- (-3l))) + ((0 < 1) ? i145 : i149))]; v143; })) * (- v143)); 4611686018427387904l; })));
  }

end;

implementation instance K2
{
  long f4;
  double f5;
  double f6;
}
  void m37 int a38
  {
  }

  void m39 boolean a41 p40 boolean a42
  {
  }

  redefine (int, long) m26
  {
  }

end;

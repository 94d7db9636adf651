implementation class K0
end;

implementation instance K0
  redefine int m6 long a7
  {
    double v119;
  }

  int m24
  {
    boolean v176 = (0 > 1);
    int i177;
    for (i177 = 0; (i177 < 2); i177++)
      {
      }
  }

  void m25 int a26
  {
  }

  long m27 int a30 p28 int a31 p29 int a32
  {
    [Main ml 1099511627776l];
    Object tg229 = [Object new];
  }

end;

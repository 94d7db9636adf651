implementation class K2
end;

implementation instance K2
{
  int f4;
}
  int m64
  {
    Object tg320 = [Object new];
    long v326 = 1l;
    v326--;
    s5--;
    int v319 = 1;
    boolean v335 = (0 < 1);
    return ({ int (({ bind ( ([Sa handles], { [Main tl 24773 v (((-10l) + (s5 + f4)) - f4)]; condition; }); ([Sa handles], { condition; })) ({ int v347; long v348; [[Sb new] raise]; }); Object tg349 = [Object new]; v319; })); });
  }

  int m65 long a66
  {
  }

  int m67
  {
  }

  redefine void m25 int a26
  {
  }

end;

interface class K2 : K0
{
  static int s5;
}
end;

interface instance K2
{
  int f4;
}
  int m64
    post [Main ck 62 v (old f4)];
  int m65 long a66;
  int m67;
  redefine void m25 int a26;
end;

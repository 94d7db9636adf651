interface class K0 : Object
{
  static int s3;
  static long s4;
}
  int pick int a72;
  int pick long a73;
  int pick double a74;
end;

interface instance K0 : instance (Beh)
{
  long f1;
  long f2;
}
  redefine int m12 int a13;
  int m27 double a29 p28 long a30
    post [Main ck 474 v (old f1)];
  (long, double) m31 int a34 p32 int a35 p33 boolean a36;
end;

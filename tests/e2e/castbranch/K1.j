interface class K1 : K0
{
  static long s2;
  static boolean s3;
}
end;

interface instance K1
  (int, long) (r27, r28) m26;
  boolean m29 int a30;
  redefine long m21 int a22;
end;

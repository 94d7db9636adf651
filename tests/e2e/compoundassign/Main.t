<c>
#include <stdio.h>
</c>

implementation class Main
{
  static int count;
}
  int main State arguments
  {
    int x = 100;
    x *= 3; x /= 7; x %= 5; x += 40; x -= 2; x <<= 3; x >>= 1; x &= 0xfc; x |= 0x101; x ^= 0x11;
    int n = -64;
    n >>>= 28;
    long w = -1l;
    w >>>= 60;
    w <<= 2;
    boolean t = 1 < 2;
    t &&= 2 < 1; boolean u = t; t ||= 1 < 2; boolean v = t; t &= 2 < 1; t |= 1 < 2; t ^= 1 < 2;
    double d = 1.5d;
    d *= 4.0d; d /= 0.5d; d -= 1.0d; d += 0.25d;
    <c>printf ("locals: %d %d %lld %d %d %d %g\n", x, n, w, u, v, t, d);</c>

    count += 5; count *= 3; count <<= 2; count--; ++count; count++;
    total += 7l; total *= 1000000000l; total >>= 1;
    int cc = count;
    long ct = total, bt = [Base total];
    <c>printf ("class: %d %lld %lld\n", cc, ct, bt);</c>

    Main m = [Main new];
    [m work];
    [Main bits];
    return 0;
  }

  /* Shifts of negative and narrow values, the operators on booleans, the
     complements, the operators on bytes and chars.  */
  void bits
  {
    int n = -16;
    long w = -1099511627776l;
    byte b = byte (-16);
    char c = char (65535);
    int s1 = n >> 2, s2 = n >>> 2, s3 = 3 << 4;
    long s4 = w >> 38, s5 = w >>> 60, s6 = 1l << 40;
    int s7 = b >> 2, s8 = b >>> 28, s9 = c >>> 4, s10 = c << 1;
    <c>printf ("shifts: %d %d %d %lld %lld %lld %d %d %d %d\n", s1, s2, s3, s4, s5, s6, s7, s8, s9, s10);</c>

    boolean t = 1 < 2, f = 2 < 1;
    boolean nt = ~t, nf = ~f, a1 = t & f, o1 = t | f, x1 = t ^ t, x2 = t ^ f;
    boolean i1 = f -> t, i2 = t -> f, e1 = t == f, e2 = t != f, n1 = !t;
    <c>printf ("booleans: %d %d %d %d %d %d %d %d %d %d %d\n", nt, nf, a1, o1, x1, x2, i1, i2, e1, e2, n1);</c>

    int ni = ~5;
    long nl = ~0l;
    int nb = ~b;
    int nc = ~c;
    boolean z1 = !5, z2 = !0.0d, z3 = !nil, z4 = !b;
    <c>printf ("complements: %d %lld %d %d %d %d %d %d\n", ni, nl, nb, nc, z1, z2, z3, z4);</c>

    byte b2 = 'B';
    char c2 = char (66);
    boolean lt = b < b2, gt = c > c2, eq = char (b2) == c2, le = 'A' <= b2;
    byte bs = b2 + 'A', bm = b2 - 'A', bd = b2 / 'A', br = b2 % 'A';
    char cs = c + c2;
    <c>printf ("small: %d %d %d %d %d %d %d %d %u\n", lt, gt, eq, le, bs, bm, bd, br, cs);</c>
  }
end;

implementation instance Main
{
  int own;
  boolean flag;
}
  void work
  {
    own += 9; own %= 4; own--; own <<= 4; own |= 3;
    flag ||= own > 10; flag ^= 1 < 2;
    shared += 20; shared /= 3; ++shared; shared -= 1; shared ^= 0xff;
    ratio += 2.0d; ratio *= 1.25d;
    int s = [self shared];
    int o = own, sh = shared;
    boolean fl = flag;
    double r = ratio;
    <c>printf ("instance: %d %d %d %d %g\n", o, fl, sh, s, r);</c>
  }
end;

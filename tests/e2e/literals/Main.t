<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    int imax = 2147483647, imin = -2147483647 - 1, h = 0x7fffffff, nh = -0x10, o = -017;
    long lmax = 9223372036854775807, lmin = 0x8000000000000000L, all = 0xffffffffffffffffL;
    long wide = 0xffffffff, l1 = 2147483648, nl = -0x80000000;
    <c>printf ("ints: %d %d %d %d %d\n", imax, imin, h, nh, o);</c>
    <c>printf ("longs: %lld %lld %lld %lld %lld %lld\n", lmax, lmin, all, wide, l1, nl);</c>
    byte nl1 = '\n', tab = '\t', q = '\'', bs = '\\', ff = '\f', cr = '\r', dq = '"';
    byte raw = '
';
    <c>printf ("bytes: %d %d %d %d %d %d %d %d\n", nl1, tab, q, bs, ff, cr, dq, raw);</c>
    return 0;
  }
end;

implementation instance Main
end;

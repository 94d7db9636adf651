<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    [Base setup];
    int i = ci, n = cneg;
    long l = cl;
    byte b = cb;
    double d = cd;
    float f = cf;
    <c>printf ("consts: %d %d %lld %d %g %g\n", i, n, l, b, d, f);</c>
    [Out line cs];
    int c = count, t = tl;
    <c>printf ("statics: %d %d\n", c, t);</c>
    int bu = [Base bumped];
    count += 100;
    tl = tl * 2;
    c = count;
    t = tl;
    <c>printf ("bumped: %d; now %d %d\n", bu, c, t);</c>
    [Out line name];
    name = "main";
    [Out line name];
    Main m = [Main new];
    [m set_v 8];
    int s = [m sum], mv = [m v];
    <c>printf ("sum: %d %d\n", s, mv);</c>
    int e = cexpr, ch = cchain, la = later, sc = [m scaled 1], sc2 = [m scaled 2 by 3];
    long lo = clong;
    <c>printf ("exprs: %d %d %d %lld %d %d\n", e, ch, la, lo, sc, sc2);</c>
    int p = [Peer look m];
    <c>printf ("peer: %d\n", p);</c>
    return 0;
  }
end;

implementation instance Main
end;

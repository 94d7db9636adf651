<c>
#include <stdio.h>
</c>

implementation class Main
  int pick int x { return 1; }
  int pick long x { return 2; }
  int pick double x { return 3; }
  int twice int x { return 2 * x; }

  int main State arguments
  {
    int a, b, c = 5;
    a = b = c;
    long w;
    byte y = 'z';
    w = a = y;
    int r = (a = 7) + 1;
    <c>printf ("chain: %d %d %lld %d %d\n", a, b, w, r, y);</c>

    int x = 10;
    int p = x++, q = ++x, s = x--, t = --x;
    long lx = 3l;
    long lp = lx++ + ++lx;
    <c>printf ("steps: %d %d %d %d %d %lld %lld\n", p, q, s, t, x, lp, lx);</c>

    int n = 4, rounds = 0;
    while ((n = n - 1) > 0)
      rounds++;
    int got = 0;
    if ((got = [Main twice 21]) == 42)
      got++;
    int arg = [Main twice (a = 8)];
    int which = [Main pick (w = 9l)];
    <c>printf ("values: %d %d %d %d %d %d %lld\n", n, rounds, got, arg, a, which, w);</c>

    boolean yes = 1 < 2, no = 2 < 1;
    long m1 = yes ? 1 : 2l;
    double m2 = no ? 0.5 : 2.5d;
    int m3 = no ? 'a' : 300;
    int k1 = [Main pick (yes ? 1 : 2l)];
    int k2 = [Main pick (no ? 1.5 : 2.5d)];
    double m4 = yes ? 0.5 : 1.5d;
    Object o1 = [Object new];
    Object o2 = yes ? nil : o1, o3 = no ? nil : o1;
    int m5 = yes ? (x = 40) : x++;
    <c>printf ("conditional: %lld %g %d %d %d %g %d %d %d %d\n", m1, m2, m3, k1, k2, m4, o2 == 0, o3 == o1, m5, x);</c>
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    boolean b = 1 < 2;
    b &&= 2 < 1;
    boolean c = 2 < 1;
    c ||= 1 < 2;
    <c>printf ("logic: %d %d\n", b, c);</c>

    int n = 0, odd = 0;
    do
      {
        n++;
        if (n % 2 == 0)
          continue;
        odd++;
      }
    while (n < 5);
    <c>printf ("do continue: %d %d\n", n, odd);</c>

    int k = 3;
    int none = k > 5 ? 1 : 0;
    <c>printf ("cond: %d\n", none);</c>

    Main m = [Main new];
    int v = [m value], t = [m twice], s = [m confined];
    <c>printf ("values: %d %d %d\n", v, t, s);</c>

    ByteString one = "same", two = "same";
    boolean shared = one == two;
    <c>printf ("shared: %d\n", shared);</c>

    long big = 3000000000;
    int hex = 0x1f;
    int oct = 017;
    byte ch = 'A';
    double d = 1.5d + 2.0d;
    float f = 0.25;
    <c>printf ("literals: %lld %d %d %d %g %g\n", big, hex, oct, ch, d, f);</c>
    return 0;
  }
end;

implementation instance Main
  redefine int value
  {
    return 1 + [super value];
  }

  int confined
  {
    return [super (Base) value];
  }
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    [Box fill];
    long b = big;
    double r = ratio;
    byte m = mark;
    <c>printf ("locals: %llx %g %c\n", b, r, m);</c>
    [Out line label];
    Main x = [Main new];
    [x remember];
    [x again];
    int d = [Box depth], t = [Box total], s = [x sizeTwice];
    <c>printf ("depth: %d; total: %d; size: %d\n", d, t, s);</c>
    [Box set_depth 40];
    [Box set_total 50];
    ratio *= 4.0d;
    big++;
    d = depth;
    t = total;
    b = big;
    r = ratio;
    <c>printf ("set: %d %d %lld %g\n", d, t, b, r);</c>
    return 0;
  }
end;

implementation instance Main
  void again
  {
    depth += 10;
    label = "again";
    [Out line label];
    last = self;
  }
end;

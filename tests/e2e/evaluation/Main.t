<c>
#include <stdio.h>
</c>

implementation class Main
  boolean noisy int n
  {
    <c>printf ("evaluated %d\n", n);</c>
    return n > 0;
  }

  int main State arguments
  {
    ByteString mine = "shared", theirs = [Other word];
    boolean same = mine == theirs;
    Object none = nil;
    boolean isnil = none == nil;
    <c>printf ("same: %d, nil: %d\n", same, isnil);</c>

    boolean x = 1 > 2 && [Main noisy 1];
    boolean y = 1 < 2 || [Main noisy 2];
    boolean z = 1 > 2 -> [Main noisy 3];
    boolean w = 1 < 2 -> [Main noisy 4];
    <c>printf ("short: %d %d %d %d\n", x, y, z, w);</c>
    /* (false -> b) -> false, where false -> (b -> false) would be true.  */
    boolean chain = 1 > 2 -> [Main noisy 5] -> 1 > 2;
    <c>printf ("implies from the left: %d\n", chain);</c>

    ratio = 0.5d;
    total = ratio * 4.0d;
    keep = [Object new];
    Object k = keep;
    double r = ratio, t = total;
    <c>printf ("locals: %g %g %d\n", r, t, k != 0);</c>
    return 0;
  }
end;

implementation instance Main
end;

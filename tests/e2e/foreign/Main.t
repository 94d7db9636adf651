<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    int t = [Calc twice 21];
    int q, r;
    (q, r) = [Calc divmod 17 by 5];
    [Calc note "noted"];
    Calc c = [Calc new];
    [c set_base 10];
    int p = [c plus 5], m = [c minus 3];
    Calc d = [Main new];
    [d set_base 10];
    int dp = [d plus 5];
    <c>printf ("twice: %d; divmod: %d %d; plus: %d; minus: %d; sub plus: %d\n", t, q, r, p, m, dp);</c>
    return 0;
  }
end;

implementation instance Main
  int plus int x
  {
    return [super plus x] * 100;
  }
end;

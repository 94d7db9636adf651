/* Definitions that name their arguments and results otherwise than their
   declarations: the bodies use their own names, the inherited conditions
   the declarations'.  */
<c>
#include <stdio.h>
</c>

implementation class Main
  int twice int y
  {
    return y + y;
  }

  int (h) half int y
  {
    h = y / 2;
  }

  (int, int) (lo, hi) split (int, int) (a, b)
  {
    lo = a < b ? a : b;
    hi = a < b ? b : a;
  }

  redefine void postconditionFailed selector method
  {
    <c>printf ("postcondition of %s failed\n", method->name.s);</c>
  }

  int main State arguments
  {
    int t = [Main twice 4], h = [Main half 6], o = [Main half 5], l, m;
    (l, m) = [Main split (9, 3)];
    <c>printf ("twice: %d; halves: %d %d; split: %d %d\n", t, h, o, l, m);</c>
    return 0;
  }
end;

implementation instance Main
end;

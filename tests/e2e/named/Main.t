<c>
#include <stdio.h>
</c>

implementation class Main
  (int, int) (q, r) split int a by int b
  {
    q = a / b;
    r = a % b;
  }

  (int, int) (low, high) order int a and int b
  {
    if (a < b)
      {
        (low, high) = (a, b);
      }
    else
      {
        (low, high) = (b, a);
      }
  }

  int main State arguments
  {
    int x, y;
    (x, y) = [Main split 23 by 4];
    <c>printf ("split: %d %d\n", x, y);</c>
    (x, y) = [Main order 9 and 4];
    <c>printf ("order: %d %d\n", x, y);</c>
    return 0;
  }
end;

implementation instance Main
end;

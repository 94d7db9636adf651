<c>
#include <stdio.h>
</c>

implementation class Pair
  int add (int, int) (x, y)
  {
    return x + y;
  }

  int main State arguments
  {
    int total = [Pair add (2, 3)];
    <c>printf ("add: %d\n", total);</c>
    return 0;
  }
end;

implementation instance Pair
end;

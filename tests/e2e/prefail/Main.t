<c>
#include <stdio.h>
</c>

implementation class Main
  int half int x
  {
    return x / 2;
  }

  int main State arguments
  {
    int h = [Main half 10];
    <c>printf ("half: %d\n", h);</c>
    h = [Main half 7];
    <c>printf ("half: %d\n", h);</c>
    <c>printf ("done\n");</c>
    return 0;
  }
end;

implementation instance Main
end;

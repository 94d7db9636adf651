<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    int t = [Clock ticks], u = [Clock times 3];
    <c>printf ("clock: %d %d\n", t, u);</c>
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    SubCounter s = [SubCounter new];
    Counter c = [Counter new];
    [s advance];
    [s advance];
    [c advance];
    Fast f = c, g = s;
    int a = [s current], b = [s owned], x = [g extras], d = [c current], e = [f extras];
    <c>printf ("sub: %d %d %d; counter: %d %d\n", a, b, x, d, e);</c>
    return 0;
  }
end;

implementation instance Main
end;

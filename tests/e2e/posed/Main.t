<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    FastCounter fast = [FastCounter new];
    [fast advance];
    int f = [fast current];
    <c>printf ("fast: %d\n", f);</c>

    SubCounter sub = [SubCounter new];
    [sub advance];
    [sub advance];
    int s = [sub current];
    <c>printf ("sub: %d\n", s);</c>
    Counter plain = [Counter new];
    [plain advance];
    int p = [plain current];
    <c>printf ("plain: %d\n", p);</c>
    /* A sub's instance held where the posed class is declared.  */
    Counter held = [SubCounter new];
    [held advance];
    int h = [held current];
    <c>printf ("held: %d\n", h);</c>
    [Out line [SubCounter title]];
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    FastCounter fast = [FastCounter new];
    [fast advance];
    [fast reward 3];
    int f = [fast current], ft = [fast total];
    <c>printf ("fast: %d %d\n", f, ft);</c>

    SubCounter sub = [SubCounter new];
    [sub advance];
    [sub advance];
    [sub reward 4];
    int s = [sub current], st = [sub total];
    <c>printf ("sub: %d %d\n", s, st);</c>

    [Out text [Counter title]];
    [Out text " "];
    [Out line [SubCounter motto]];
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Counter counter = [Counter new];
    [counter advance];
    [counter advance];
    [counter reward 3];
    int c = [counter current], t = [counter total];
    <c>printf ("counter: %d %d\n", c, t);</c>

    [Out text [Counter title]];
    [Out text " "];
    [Out line [Counter motto]];
    return 0;
  }
end;

implementation instance Main
end;

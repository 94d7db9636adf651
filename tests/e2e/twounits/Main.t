<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Vec a = [Vec x 2 y 3];
    Vec b = [geom.Vec x 4 y -1];
    int d = [a dot b];
    [b set_y 5];
    int bx = [b x], by = [b y];
    <c>printf ("dot: %d; b: %d %d\n", d, bx, by);</c>
    [Out line [a unit]];
    return 0;
  }
end;

implementation instance Main
end;

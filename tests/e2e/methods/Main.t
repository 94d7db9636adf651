<c>
#include <stdio.h>
</c>

implementation class Main
  int scale int a by int b
  {
    return a * b;
  }

  extern int cube int x;

  int main State arguments
  {
    int s1 = [Main scale 3 by 4], s2 = [Main scale 3];
    int c = [Main cube 3];
    Animal d = [Animal new], e = [Animal new];
    [d befriend e];
    int fl = [d friendLegs];
    <c>printf ("scale: %d %d; cube: %d; legs of the friend: %d\n", s1, s2, c, fl);</c>
    return 0;
  }
end;

implementation instance Main
end;

/* The foreign method, after the class's C type.  */
<c>
kal_int
c_methods_Main_i_cube_i (c_methods_Main self, selector cmd, kal_int x)
{
  return x * x * x;
}
</c>

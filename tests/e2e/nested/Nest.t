<c>
#include <stdio.h>
</c>

implementation class Nest
  ((int, int), int) triple int a
  {
    return ((a, a + 1), a + 2);
  }

  (int, (long, int)) later int a
  {
    if (a > 0)
      return (a, (long (a) * 10l, a * 100));
  }

  ((int, int), int) unset
  {
  }

  int main State arguments
  {
    int x, y, z;
    ((x, y), z) = [Nest triple 4];
    <c>printf ("triple: %d %d %d\n", x, y, z);</c>
    long l;
    (x, (l, y)) = [Nest later 3];
    <c>printf ("later: %d %lld %d\n", x, l, y);</c>
    (x, (l, y)) = [Nest later -2];
    <c>printf ("later without return: %d %lld %d\n", x, l, y);</c>
    ((x, y), z) = [Nest unset];
    <c>printf ("unset: %d %d %d\n", x, y, z);</c>
    return 0;
  }
end;

implementation instance Nest
end;

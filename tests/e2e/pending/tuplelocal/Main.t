<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    (long, double) t = (1l, 2.5d);
    long a;
    double b;
    (a, b) = t;
    <c>printf ("%lld %g\n", a, b);</c>
    return 0;
  }
end;

implementation instance Main
end;

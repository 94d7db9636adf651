<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    float tenth = 0.1;
    float sum = tenth + 0.2;
    boolean same = tenth == 0.1, summed = sum == 0.3;
    float top = 16777216.0;
    boolean absorbed = top + 1.0 == top;
    <c>printf ("float: %d %d %d\n", same, summed, absorbed);</c>

    /* The division of floats, and the division of doubles that the wider
       result chooses.  */
    float q = 1.0 / 3.0;
    double wide = 0.1, exact = 0.1d, narrow = q, third = 1.0 / 3.0;
    <c>printf ("widened: %.17g %.17g %.17g %.17g\n", wide, exact, narrow, third);</c>

    float fmax = 3.4028235e38, fmin = 1.4e-45;
    double dmax = 1.7976931348623157d308, dmin = 4.9d-324;
    <c>printf ("limits: %.9g %.9g %.17g %.17g\n", fmax, fmin, dmax, dmin);</c>
    return 0;
  }
end;

implementation instance Main
end;

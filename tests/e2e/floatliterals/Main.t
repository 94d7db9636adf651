<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    /* The division of floats, and the division of doubles that the wider
       result chooses: the float operands are widened first.  */
    float one = 1.0, three = 3.0;
    float q = one / three;
    double exact = 0.1d, narrow = q, third = one / three;
    <c>printf ("widened: %.17g %.17g %.17g\n", exact, narrow, third);</c>

    float fmax = 3.4028235e38, fmin = 1.4e-45;
    double dmax = 1.7976931348623157d308, dmin = 4.9d-324;
    <c>printf ("limits: %.9g %.9g %.17g %.17g\n", fmax, fmin, dmax, dmin);</c>
    return 0;
  }
end;

implementation instance Main
end;

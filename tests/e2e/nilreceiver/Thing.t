<c>
#include <stdio.h>
</c>

implementation class Thing
  /* Each message to nil right after one to an object, whose answer is
     still in the result registers.  */
  int main State arguments
  {
    Thing real = [Thing new], none = nil;
    int i0 = [real number];
    int i = [none number];
    long l0 = [real wide];
    long l = [none wide];
    double d0 = [real fraction];
    double d = [none fraction];
    Thing t0 = [real me];
    Thing t = [none me];
    <c>printf ("object: %d %lld %g %s\n", i0, l0, d0, t0 == real ? "itself" : "another");</c>
    <c>printf ("nil: %d %lld %g %s\n", i, l, d, t ? "an object" : "nil");</c>
    return 0;
  }
end;

implementation instance Thing
  int number
  {
    return -7;
  }

  long wide
  {
    return -5000000000l;
  }

  double fraction
  {
    return 2.5d;
  }

  Thing me
  {
    return self;
  }
end;

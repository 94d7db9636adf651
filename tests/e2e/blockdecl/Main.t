<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Object tag = [Object new];
    long wide = ({ boolean b = 1 < 2; 5000000000l; }), next = 7l;
    long caught = catch (tag) ({
      int n = 3;
      [tag throw 6000000000l];
      0l;
    });
    double d = ({ int i = 2; long l = 3l; double (i) + double (l) + 0.5d; });
    <c>printf ("%lld %lld %lld %g\n", wide, next, caught, d);</c>
    return 0;
  }
end;

implementation instance Main
end;

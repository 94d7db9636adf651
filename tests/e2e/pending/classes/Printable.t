<c>
#include <stdio.h>
</c>

implementation class Printable
end;

implementation instance Printable
  void describe
  {
    int a = [self area];
    [Out text [self name]];
    <c>printf (" %d\n", a);</c>
  }
end;

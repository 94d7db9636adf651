<c>
#include <stdio.h>
</c>

implementation class Sub
  int main State arguments
  {
    Sub s = [Sub new];
    [s put 5];
    <c>printf ("both hold\n");</c>
    [s put -3];
    <c>printf ("own failed\n");</c>
    [s put 9];
    <c>printf ("inherited failed\n");</c>
    return 0;
  }
end;

implementation instance Sub
  /* Stores one less for 9.  */
  redefine void put int v
  {
    value = v == 9 ? 8 : v;
  }

  redefine void postconditionFailed selector method
  {
    int now = value;
    <c>printf ("postcondition failed with value %d\n", now);</c>
  }
end;

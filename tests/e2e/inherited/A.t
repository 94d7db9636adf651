<c>
#include <stdio.h>
</c>

implementation class A
  int scale int x
  {
    return 3 * x;
  }

  redefine void preconditionFailed selector method
  {
    <c>printf ("  class pre %s\n", method->name.s);</c>
  }

  redefine void postconditionFailed selector method
  {
    <c>printf ("  class post %s\n", method->name.s);</c>
  }
end;

implementation instance A
{
  int value;
}
  void put int v
  {
    value += v;
  }

  int total
  {
    return value;
  }

  int (r) twice int x
  {
    r = x + x;
  }

  redefine void preconditionFailed selector method
  {
    <c>printf ("  pre %s\n", method->name.s);</c>
  }

  redefine void postconditionFailed selector method
  {
    <c>printf ("  post %s\n", method->name.s);</c>
  }
end;

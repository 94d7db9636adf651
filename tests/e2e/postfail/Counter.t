<c>
#include <stdio.h>
</c>

implementation class Counter
  int main State arguments
  {
    Counter c = [Counter new];
    <c>printf ("before\n");</c>
    [c bump];
    int n = [c current];
    <c>printf ("after: %d\n", n);</c>
    return 0;
  }
end;

implementation instance Counter
{
  int count;
}
  /* One too many.  */
  void bump
  {
    count += 2;
  }

  int current
  {
    return count;
  }
end;

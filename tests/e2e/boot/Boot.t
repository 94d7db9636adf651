<c>
#include <stdio.h>
</c>

implementation class Boot
  void load State unused
  {
    loads++;
    depth = 100;
    <c>printf ("load\n");</c>
  }

  /* One more level of the thread's depth per call.  */
  int descend int n
  {
    depth++;
    if (n > 0)
      [Boot descend n - 1];
    return depth;
  }

  int main State arguments
  {
    int l = loads, d = depth;
    <c>printf ("main: %d %d\n", l, d);</c>
    int after = [Boot descend 3];
    <c>printf ("after: %d\n", after);</c>
    return 0;
  }
end;

implementation instance Boot
end;

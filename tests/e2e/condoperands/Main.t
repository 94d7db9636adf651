<c>
#include <stdio.h>
</c>

implementation class Main
  int pick double a
  {
    return 101;
  }

  void compare int i
  {
    /* A variable of type int answers long too: the first conditional is a
       long, and so is the second.  */
    boolean b1 = ((i > 1) ? i : 23l) != ((i > 1) ? 2l : 3);
    /* An invocation answers its own type; where long alone is expected
       that is long.  */
    long l = (i > 1) ? [Main pick 100.0d] : 23l;
    boolean b2 = l != 101l;
    /* A cast answers the type cast to.  */
    boolean b3 = ((i > 1) ? long ([Main pick 100.0d]) : 23l) != 101l;
    /* Both branches answer int.  */
    boolean b4 = ((i > 1) ? [Main pick 100.0d] : 23) == 101;
    <c>printf ("i %d: %d %lld %d %d %d\n", i, b1, (long long) l, b2, b3, b4);</c>
  }

  int main State arguments
  {
    [Main compare 0];
    [Main compare 2];
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    int handled = [Guard run];
    <c>printf ("%d\n", handled);</c>
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    <c>printf ("hello, world\n");</c>
    [Out line "from a string constant"];
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    [Out line "shared text"];
    [Out line [Echo shared]];
    [Out line [Words shared]];
    [Out line [Words tabbed]];
    [Out line "q\"uote \\ back\f|\r|"];
    [Out line "two
lines"];
    [Out line "café 17"];
    [Out line ""];
    [Out line "a\tb"];
    [Out line "what??!"];
    [Out line "%d %s"];
    ByteString x = "shared text", y = [Echo shared];
    <c>printf ("same: %d\n", x == y);</c>
    return 0;
  }
end;

implementation instance Main
end;

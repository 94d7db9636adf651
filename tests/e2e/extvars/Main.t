<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Box a = [Box new], b = [Box new];
    [b remember];
    [a set_tag 100];
    int x = [a bump b], y = [a bump b], t = [a tag];
    [Box set_word "extra"];
    [Out line [Box word]];
    <c>printf ("bump: %d %d; tag: %d\n", x, y, t);</c>
    return 0;
  }
end;

implementation instance Main
end;

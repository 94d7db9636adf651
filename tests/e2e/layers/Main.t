<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Leaf l = [Leaf make];
    Root r = [Root make];
    int lv = [l level], rv = [r level], d = [Leaf depth], n = [Root madeCount];
    <c>printf ("levels: %d %d; depth: %d; made: %d\n", lv, rv, d, n);</c>
    [Root set_limit 4];
    [Mid set_limit 9];
    int a = [Root limit], b = [Mid limit], c = [Leaf limit];
    <c>printf ("limits: %d %d %d\n", a, b, c);</c>
    [l set_size 12];
    int s = [l size], t = [l tag], k = [Leaf kinds];
    <c>printf ("size: %d; tag: %d; kinds: %d\n", s, t, k);</c>
    [Out line [l name]];
    return 0;
  }
end;

implementation instance Main
end;

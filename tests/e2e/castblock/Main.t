<c>
#include <stdio.h>
</c>

implementation class Main
  int show int n
  {
    <c>printf ("show %d\n", n);</c>
    return n;
  }

  int add int a to int b
  {
    return a + b;
  }

  int main State arguments
  {
    int alone = int (({ [Main show 1]; 1.5d; }));
    int branch = (alone > 0) ? int (({ [Main show 2]; 2.5d; })) : 0;
    int last = ({ int k = 3; int (({ [Main show k]; 3.5d; })); });
    long wide = ({ long (({ [Main show 4]; 4; })); });
    int first = [Main add int (({ [Main show 5]; 5.5d; })) to [Main show 6]];
    int looped = (alone > 0) ? int (({ int j; for (j = 0; j < 2; j++) { if (j == 0) { continue; } [Main show 20 + j]; } 6.5d; })) : 0;
    int i, sum = 0;
    for (i = 0; i < 3; i++)
      sum += (i >= 0) ? int (({ if (i == 1) { continue; } [Main show 10 + i]; 0.5d; })) : 0;
    <c>printf ("%d %d %d %lld %d %d %d\n", alone, branch, last, wide, first, looped, sum);</c>
    return 0;
  }
end;

implementation instance Main
end;

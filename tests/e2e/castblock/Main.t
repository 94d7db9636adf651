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
    int n = 1, i, sum = 0;
    Object tag = [Object new];
    int then = (n > 0) ? int (({ [Main show 1]; 1.5d; })) : 0;
    int otherwise = (n < 0) ? 0 : int (({ [Main show 2]; 2.5d; }));
    int last = ({ int k = 3; int (({ [Main show k]; 3.5d; })); });
    long twice = ({ long (int (({ [Main show 4]; 4.5d; }))); });
    int caught = catch (tag) int (({ [Main show 5]; 5.5d; }));
    for (i = 0; i < 2; i++)
      int (({ [Main show 60 + i]; 0.5d; }));
    int looped = (n > 0) ? int (({
      int j;
      for (j = 0; j < 3; j++)
        {
          if (j == 1)
            continue;
          [Main show 70 + j];
        }
      7.5d;
    })) : 0;
    for (i = 0; i < 3; i++)
      sum += (i >= 0) ? int (({ if (i == 1) { continue; } [Main show 80 + i]; 0.5d; })) : 0;
    int argument = [Main add int (({ [Main show 9]; 9.5d; })) to [Main show 10]];
    <c>printf ("%d %d %d %lld %d %d %d %d\n", then, otherwise, last, twice, caught, looped, sum,
               argument);</c>
    return 0;
  }
end;

implementation instance Main
end;

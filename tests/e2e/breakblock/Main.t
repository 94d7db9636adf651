<c>
#include <stdio.h>
</c>

implementation class Main
  int show int n
  {
    <c>printf ("show %d\n", n);</c>
    return n;
  }

  int main State arguments
  {
    int i = 0;
    int plain = ({
      while (i < 5)
        {
          if (i == 2)
            break ({ [Main show 20 + i]; 20; });
          i++;
        }
    });
    int cast = ({
      while (i < 5)
        {
          if (i == 3)
            break int (({ [Main show 30 + i]; 30.5d; }));
          i++;
        }
    });
    int last = ({
      while (i < 5)
        {
          i++;
          break ({ int k = [Main show 40 + i]; k + 1; });
        }
    });
    <c>printf ("%d %d %d %d\n", plain, cast, last, i);</c>
    return 0;
  }
end;

implementation instance Main
end;

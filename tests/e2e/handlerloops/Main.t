<c>
#include <stdio.h>
</c>

implementation class Main
  /* Loops of their own in a protection and in a handler, jumps included:
     none of them leaves the nested function.  */
  void inProtection int n
  {
    int runs = 0, j;
    unwind ({
      j = 0;
      while (j < n)
        j++;
      runs += j;
      do
        j--;
      while (j > 0);
      for (j = 0; j < n; j++)
        {
          if (j == 1)
            continue;
          if (j == 3)
            break;
          runs += 10;
        }
      do
        {
          j++;
          if (j == 5)
            continue;
          if (j == 7)
            break;
          runs += 100;
        }
      while (j < 10);
      <c>printf ("protection loops: %d\n", runs);</c>
    }) ({ <c>printf ("protected body\n");</c> });
  }

  void inHandler int n
  {
    int seen = 0;
    bind (([Signal handles], {
      int j = 0;
      while (j < n)
        j++;
      seen += j;
      do
        j--;
      while (j > 0);
      for (j = 0; j < n; j++)
        {
          if (j == 1)
            continue;
          if (j == 3)
            break;
          seen += 10;
        }
      while (j < 10)
        {
          j++;
          if (j == 5)
            continue;
          if (j == 7)
            break;
          seen += 100;
        }
      condition;
    })) ({
      [[Signal new] raise];
      [[Signal new] raise];
    });
    <c>printf ("handler loops: %d\n", seen);</c>
  }

  int main State arguments
  {
    [Main inProtection 4];
    [Main inHandler 4];
    return 0;
  }
end;

implementation instance Main
end;

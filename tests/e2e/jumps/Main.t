<c>
#include <stdio.h>
</c>

implementation class Main
  /* Returns from inside a protected block: the protection runs once.  */
  int early int n
  {
    unwind ({ <c>printf ("protection %d\n", n);</c> }) ({
      if (n > 0)
        return n * 2;
      0;
    });
    return -1;
  }

  int main State arguments
  {
    int a = [Main early 3], b = [Main early 0];
    <c>printf ("early: %d %d\n", a, b);</c>

    Object outer = [Object new], inner = [Object new];
    int i, left = 0;
    for (i = 0; i < 3; i++)
      {
        catch (inner) ({
          unwind ({ left++; }) ({
            if (i == 1)
              break;
            if (i == 0)
              continue;
            0;
          });
        });
      }
    <c>printf ("loop: %d %d\n", i, left);</c>
    int after = catch (outer) ({ [outer throw 4]; 0; });
    <c>printf ("chain: %d\n", after);</c>

    int depth = 0;
    bind (([Signal handles], { depth++; condition; })) ({
      bind (([Signal handles], { depth += 10; [[Signal new] raise]; condition; })) ({
        [[Signal new] raise];
      });
    });
    <c>printf ("nested handlers: %d\n", depth);</c>
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  /* Loops tested in the loop, one nested in another; the throw after them
     still finds the catch.  */
  int inCatch int n
  {
    Object tag = [Object new];
    return catch (tag) ({
      int i = 0, sum = 0;
      while (i < n)
        i++;
      sum += i;
      do
        i--;
      while (i > 0);
      for (i = 0; i < n; i++)
        sum += 10;
      for (i = 0; i < n; i++)
        {
          int j = 0;
          while (j < i)
            j++;
          sum += j * 100;
        }
      [tag throw sum];
      0;
    });
  }

  /* The same loop forms with a break and a continue of their own.  */
  int jumpsInCatch int n
  {
    Object tag = [Object new];
    return catch (tag) ({
      int i = 0, sum = 0;
      while (i < 10)
        {
          i++;
          if (i == 2)
            continue;
          if (i > n)
            break;
          sum += i;
        }
      do
        {
          i--;
          if (i == 3)
            continue;
          if (i < 2)
            break;
          sum += 100;
        }
      while (i > 0);
      for (i = 0; i < 10; i++)
        {
          if (i % 2 == 1)
            continue;
          if (i > n)
            break;
          sum += 1000;
        }
      [tag throw sum];
      0;
    });
  }

  /* A return from inside each loop form; N chooses the loop.  */
  int returnInCatch int n
  {
    Object tag = [Object new];
    return catch (tag) ({
      int i = 0;
      while (i < 5)
        {
          i++;
          if (n == 1 && i == 2)
            return 10 + i;
        }
      do
        {
          i--;
          if (n == 2 && i == 3)
            return 20 + i;
        }
      while (i > 0);
      for (i = 0; i < 5; i++)
        if (n == 3 && i == 4)
          return 30 + i;
      [tag throw -1];
      0;
    });
  }

  void inUnwind int n
  {
    int runs = 0, i = 0, sum = 0;
    unwind ({ runs++; }) ({
      while (i < n)
        i++;
      sum += i;
      do
        i--;
      while (i > 0);
      for (i = 0; i < n; i++)
        sum += 10;
      <c>printf ("unwind body: %d, protection %d\n", sum, runs);</c>
    });
    <c>printf ("unwind: protection %d\n", runs);</c>
  }

  void jumpsInUnwind int n
  {
    int runs = 0, i = 0, sum = 0;
    unwind ({ runs++; }) ({
      while (i < 10)
        {
          i++;
          if (i == 2)
            continue;
          if (i > n)
            break;
          sum += i;
        }
      do
        {
          i--;
          if (i == 3)
            continue;
          if (i < 2)
            break;
          sum += 100;
        }
      while (i > 0);
      for (i = 0; i < 10; i++)
        {
          if (i % 2 == 1)
            continue;
          if (i > n)
            break;
          sum += 1000;
        }
      <c>printf ("unwind jumps: %d, protection %d\n", sum, runs);</c>
    });
    <c>printf ("unwind jumps: protection %d\n", runs);</c>
  }

  int returnInUnwind int n
  {
    unwind ({ <c>printf ("protection %d\n", n);</c> }) ({
      int i = 0;
      while (i < 5)
        {
          i++;
          if (n == 1 && i == 2)
            return 10 + i;
        }
      do
        {
          i--;
          if (n == 2 && i == 3)
            return 20 + i;
        }
      while (i > 0);
      for (i = 0; i < 5; i++)
        if (n == 3 && i == 4)
          return 30 + i;
    });
    return -1;
  }

  void inBind int n
  {
    int handled = 0, i = 0, sum = 0;
    bind (([Signal handles], { handled++; condition; })) ({
      while (i < n)
        i++;
      sum += i;
      do
        i--;
      while (i > 0);
      for (i = 0; i < n; i++)
        sum += 10;
      [[Signal new] raise];
    });
    <c>printf ("bind: %d, handled %d\n", sum, handled);</c>
  }

  void jumpsInBind int n
  {
    int handled = 0, i = 0, sum = 0;
    bind (([Signal handles], { handled++; condition; })) ({
      while (i < 10)
        {
          i++;
          if (i == 2)
            continue;
          if (i > n)
            break;
          sum += i;
        }
      do
        {
          i--;
          if (i == 3)
            continue;
          if (i < 2)
            break;
          sum += 100;
        }
      while (i > 0);
      for (i = 0; i < 10; i++)
        {
          if (i % 2 == 1)
            continue;
          if (i > n)
            break;
          sum += 1000;
        }
      [[Signal new] raise];
    });
    <c>printf ("bind jumps: %d, handled %d\n", sum, handled);</c>
  }

  /* The handler takes the signal raised just before each return.  */
  int returnInBind int n
  {
    int handled = 0;
    bind (([Signal handles], { handled++; condition; })) ({
      int i = 0;
      while (i < 5)
        {
          i++;
          if (n == 1 && i == 2)
            {
              [[Signal new] raise];
              return 10 + i + 100 * handled;
            }
        }
      do
        {
          i--;
          if (n == 2 && i == 3)
            {
              [[Signal new] raise];
              return 20 + i + 100 * handled;
            }
        }
      while (i > 0);
      for (i = 0; i < 5; i++)
        if (n == 3 && i == 4)
          {
            [[Signal new] raise];
            return 30 + i + 100 * handled;
          }
      [[Signal new] raise];
    });
    return -handled;
  }

  int main State arguments
  {
    int a = [Main inCatch 3], b = [Main jumpsInCatch 4];
    <c>printf ("catch: %d %d\n", a, b);</c>
    int c0 = [Main returnInCatch 0], c1 = [Main returnInCatch 1];
    int c2 = [Main returnInCatch 2], c3 = [Main returnInCatch 3];
    <c>printf ("catch return: %d %d %d %d\n", c0, c1, c2, c3);</c>

    [Main inUnwind 3];
    [Main jumpsInUnwind 4];
    int u0 = [Main returnInUnwind 0], u1 = [Main returnInUnwind 1];
    int u2 = [Main returnInUnwind 2], u3 = [Main returnInUnwind 3];
    <c>printf ("unwind return: %d %d %d %d\n", u0, u1, u2, u3);</c>

    [Main inBind 3];
    [Main jumpsInBind 4];
    int b0 = [Main returnInBind 0], b1 = [Main returnInBind 1];
    int b2 = [Main returnInBind 2], b3 = [Main returnInBind 3];
    State outside = [[Signal new] raise];
    <c>printf ("bind return: %d %d %d %d, outside %s\n", b0, b1, b2, b3,
               outside ? "handled" : "unhandled");</c>
    return 0;
  }
end;

implementation instance Main
end;

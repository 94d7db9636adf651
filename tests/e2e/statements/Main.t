<c>
#include <stdio.h>
</c>

implementation class Main
  /* "=" sets the answer and goes on; return alone leaves with it.  */
  int sign int x
  {
    = 1;
    if (x < 0)
      return -1;
    if (x == 0)
      {
        = 0;
        return;
      }
  }

  /* A loop left by break with a value is the value of its block.  */
  int firstSquareAbove int limit
  {
    int i = 0;
    return ({
      while (i < limit)
        {
          if (i * i > limit)
            break i;
          i++;
        }
    });
  }

  int main State arguments
  {
    int i, sum = 0;
    for (i = 0; i < 10; i++)
      {
        if (i % 3 == 0)
          continue;
        sum += i;
      }
    <c>printf ("for: %d\n", sum);</c>

    i = 0;
    while (i < 100)
      {
        if (i * i > 50)
          break;
        i++;
      }
    <c>printf ("while: %d\n", i);</c>

    int n = 5, fact = 1;
    do
      {
        fact *= n;
        n--;
      }
    while (n > 0);
    <c>printf ("do: %d %d\n", fact, n);</c>

    int spins = 0;
    for (;;)
      {
        spins++;
        if (spins == 3)
          break;
      }
    <c>printf ("for ever: %d\n", spins);</c>

    int pairs = 0, a, b;
    for (a = 0; a < 4; a++)
      for (b = 0; b < 4; b++)
        {
          if (b > a)
            break;
          pairs++;
        }
    <c>printf ("nested: %d\n", pairs);</c>

    int k;
    for (k = 0; k < 4; k++)
      {
        int kind = k == 0 ? 10 : k == 1 ? 20 : 30;
        if (k < 2 && kind > 15)
          {
            <c>printf ("if: %d small\n", k);</c>
          }
        else if (k >= 2 || kind == 0)
          {
            <c>printf ("if: %d large\n", k);</c>
          }
        else
          {
            <c>printf ("if: %d other %d\n", k, kind);</c>
          }
      }

    boolean yes = k > 5 -> k > 10, no = k > 2 -> k > 10, not = !(k == 4);
    <c>printf ("implies: %d %d %d\n", yes, no, not);</c>

    int s1 = [Main sign -5], s2 = [Main sign 0], s3 = [Main sign 7];
    <c>printf ("sign: %d %d %d\n", s1, s2, s3);</c>

    int found = [Main firstSquareAbove 20];
    <c>printf ("break value: %d\n", found);</c>

    int x = 5;
    int before = x++;
    int after = ++x;
    int down = x--;
    <c>printf ("increments: %d %d %d %d\n", before, after, down, x);</c>

    int m = 3;
    m <<= 4;
    m |= 5;
    m ^= 6;
    m -= 1;
    m >>= 1;
    m %= 7;
    m /= 2;
    m &= 7;
    m += 10;
    <c>printf ("assignments: %d\n", m);</c>

    int q = 7 / 2, r = -7 % 3, t = -7 / 2, u = ~5, lsr = -16 >>> 28, shr = -16 >> 2;
    <c>printf ("arithmetic: %d %d %d %d %d %d\n", q, r, t, u, lsr, shr);</c>

    int grouped = 6 ^ 1 | 2;
    boolean masked = 6 & 3 == 2;
    int sum3 = 1 + 2 * 3 - 4 / 2;
    <c>printf ("grouping: %d %d %d\n", grouped, masked, sum3);</c>

    {
      int inner = sum + 1;
      <c>printf ("block: %d\n", inner);</c>
    }
    return 3;
  }
end;

implementation instance Main
end;

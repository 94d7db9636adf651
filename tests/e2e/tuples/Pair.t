<c>
#include <stdio.h>
</c>

implementation class Pair
  (int, int) divmod int a by int b
  {
    return (a / b, a % b);
  }

  (int, long) widen int x
  {
    return (x, long (x) * 1000000000l);
  }

  int next
  {
    counter++;
    return counter;
  }

  int main State arguments
  {
    int q, r;
    (q, r) = [Pair divmod 17 by 5];
    <c>printf ("divmod: %d %d\n", q, r);</c>

    (q, r) = (r, q);
    <c>printf ("swap: %d %d\n", q, r);</c>

    int s;
    long l;
    (s, l) = [Pair widen 5];
    <c>printf ("widen: %d %lld\n", s, l);</c>

    (q, r) = ([Pair next], [Pair next]);
    <c>printf ("order: %d %d\n", q, r);</c>
    return 0;
  }
end;

implementation instance Pair
end;

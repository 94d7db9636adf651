<c>
#include <stdio.h>
</c>

implementation class Pair
  (int, int) divmod int a by int b
  {
    return (a / b, a % b);
  }

  /* The named results are the answer, as assigned.  */
  (int, int) (q, r) split int a by int b
  {
    q = a / b;
    r = a % b;
  }

  (int, long) (small, big) widen int x
  {
    small = x;
    big = long (x) * 1000000000l;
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

    (q, r) = [Pair split 23 by 4];
    <c>printf ("split: %d %d\n", q, r);</c>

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

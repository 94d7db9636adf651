<c>
#include <stdio.h>
</c>

implementation class Tally
  /* Counts two counters to their limits.  */
  int main State arguments
  {
    Counter small = [Counter new], large = [Counter new];
    [small set_limit 3];
    [large set_limit 10];
    int steps = 0;
    while ([small increment])
      steps++;
    do
      steps++;
    while ([large increment]);
    int s = [small current], l = [large current], made = [Counter made];
    <c>printf ("counted %d and %d in %d steps with %d counters\n", s, l, steps, made);</c>
    return 0;
  }
end;

implementation instance Tally
end;

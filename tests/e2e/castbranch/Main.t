<c>
#include <stdio.h>
#include <string.h>

/* The checksum of every value the program mixes, and the traces printed.  */
static unsigned long long kg_sum = 1469598103934665603ULL;
static int kg_lines;

static void
kg_mix (unsigned long long v)
{
  kg_sum = (kg_sum ^ v) * 1099511628211ULL;
}

static unsigned long long
kg_bits (double d)
{
  unsigned long long u;
  memcpy (&u, &d, sizeof u);
  return u;
}
</c>

implementation class Main
  void mi int x0
  {
    <c>kg_mix ((unsigned long long) (long long) x0);</c>
  }

  void ti int x0 v int x1
  {
    <c>kg_mix ((unsigned long long) (long long) x0); kg_mix ((unsigned long long) (long long) x1);
    if (kg_lines < 300)
      {
        kg_lines++;
        printf ("t%d %d\n", x0, x1);
      }</c>
  }

  void ml long x0
  {
    <c>kg_mix ((unsigned long long) (long long) x0);</c>
  }

  void tl int x0 v long x1
  {
    <c>kg_mix ((unsigned long long) (long long) x0); kg_mix ((unsigned long long) (long long) x1);
    if (kg_lines < 300)
      {
        kg_lines++;
        printf ("t%d %lld\n", x0, x1);
      }</c>
  }

  void md double x0
  {
    <c>kg_mix (kg_bits (x0));</c>
  }

  void td int x0 v double x1
  {
    <c>kg_mix ((unsigned long long) (long long) x0); kg_mix (kg_bits (x1));
    if (kg_lines < 300)
      {
        kg_lines++;
        printf ("t%d %.17g\n", x0, x1);
      }</c>
  }

  void mb boolean x0
  {
    <c>kg_mix ((unsigned long long) (long long) x0);</c>
  }

  void tb int x0 v boolean x1
  {
    <c>kg_mix ((unsigned long long) (long long) x0); kg_mix ((unsigned long long) (long long) x1);
    if (kg_lines < 300)
      {
        kg_lines++;
        printf ("t%d %d\n", x0, x1);
      }</c>
  }

  boolean ck int x0 v long x1
  {
    <c>kg_mix ((unsigned long long) (long long) x0); kg_mix ((unsigned long long) x1);</c>
    return 1 == 1;
  }

  void done
  {
    <c>printf ("checksum %016llx\n", kg_sum);</c>
  }

  int main State arguments
  {
    [Main td 44008 v [K2 m32]];
    [Main done];
  }

end;

implementation instance Main
end;

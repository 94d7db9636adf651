<c>
#include <stdio.h>
</c>

implementation class Calc
  int pick int x
  {
    return 1;
  }

  int pick long x
  {
    return 2;
  }

  int pick double x
  {
    return 3;
  }

  int make int x
  {
    return x * 10;
  }

  double make int x
  {
    return double (x) / 8.0d;
  }

  ByteString make int x
  {
    return "forty";
  }

  int sum int a
  {
    return a;
  }

  int sum int a with int b
  {
    return a + b;
  }

  (int, int) both
  {
    return (1, 2);
  }

  /* Each accepts (int, int) at the same distance: of the argument types,
     the first in the candidates' order (the later declared) is taken.  */
  int choose (long, int) (a, b)
  {
    return 1;
  }

  int choose (int, long) (a, b)
  {
    return 2;
  }

  int main State arguments
  {
    int p1 = [Calc pick 5], p2 = [Calc pick 5l], p3 = [Calc pick 2.5d];
    <c>printf ("pick: %d %d %d\n", p1, p2, p3);</c>

    int i = [Calc make 4];
    double d = [Calc make 4];
    ByteString s = [Calc make 4];
    <c>printf ("make: %d %g ", i, d);</c>
    [Out line s];

    int one = [Calc sum 3], two = [Calc sum 3 with 4];
    <c>printf ("sum: %d %d\n", one, two);</c>

    int chosen = [Calc choose [Calc both]];
    <c>printf ("tie: %d\n", chosen);</c>
    return 0;
  }
end;

implementation instance Calc
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    int big = 100000, least = -2147483647 - 1, n = -2;
    long square = big * big, wide = big << 20, negated = -least, sum = least + least;
    long shifted = n >>> 1;
    <c>printf ("long: %lld %lld %lld %lld %lld\n", square, wide, negated, sum, shifted);</c>

    float top = 16777216.0, one = 1.0, three = 3.0;
    float fsum = top + one;
    double dsum = top + one, third = one / three;
    float fthird = one / three;
    double narrow = fthird;
    <c>printf ("double: %.1f %.1f %.17g %.17g\n", fsum, dsum, third, narrow);</c>

    byte minus = byte (-1);
    char all = char (65535), five = char (5);
    boolean same = minus == all, below = minus < five;
    <c>printf ("char: %d %d\n", same, below);</c>
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Object outer = [Object new], inner = [Object new];
    int cleaned = 0;
    float f = catch (outer) ({
      double d = catch (inner) ({
        unwind ({ cleaned++; }) ({ [outer throw 0.75]; 1.0d; });
      });
      <c>printf ("not reached %g\n", d);</c>
      2.5;
    });
    <c>printf ("through: %g %d\n", f, cleaned);</c>

    double v = unwind ({ cleaned++; }) ({ 2.5d; });
    float w = unwind ({ cleaned++; }) ({ 1.5; });
    byte b = unwind ({ cleaned++; }) ({ 'x'; });
    boolean t = unwind ({ cleaned++; }) ({ 1 < 2; });
    <c>printf ("unwind values: %g %g %c %d %d\n", v, w, b, t, cleaned);</c>

    Oops oops = [Oops new];
    double hd = catch (outer) ({
      bind (([Oops handles], { [outer throw 4.5]; condition; })) ({ [oops raise]; 0.0d; });
    });
    float bf = bind (([Oops handles], { condition; })) ({ 0.25; });
    char bc = bind (([Oops handles], { condition; })) ({ [oops raise]; char (66); });
    <c>printf ("bind values: %g %g %u\n", hd, bf, bc);</c>

    Object got = catch (outer) ({ [outer throw inner]; outer; });
    byte nested = catch (outer) ({
      byte x = catch (inner) ({ [outer throw 'o']; 'i'; });
      x;
    });
    boolean nb = catch (inner) ({
      boolean y = catch (outer) ({ [inner throw 1 < 2]; 2 < 1; });
      y;
    });
    <c>printf ("nested: %d %c %d\n", got == inner, nested, nb);</c>

    double twice = catch (outer) ({
      unwind ({ [outer throw 9.5d]; }) ({ [outer throw 1.5d]; 0.0d; });
    });
    <c>printf ("protection throw: %g\n", twice);</c>
    return 0;
  }
end;

implementation instance Main
end;

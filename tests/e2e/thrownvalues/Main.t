<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Object tag = [Object new];
    double d = catch (tag) ({ [tag throw 2.5d]; 0.0d; });
    float f = catch (tag) ({ [tag throw 1.25]; 0.0; });
    byte b = catch (tag) ({ [tag throw 'q']; 'a'; });
    boolean t = catch (tag) ({ [tag throw 1 < 2]; 2 < 1; });
    char c = catch (tag) ({ [tag throw char (60000)]; char (1); });
    long l = catch (tag) ({ [tag throw -5000000000l]; 0l; });
    <c>printf ("same type: %g %g %c %d %u %lld\n", d, f, b, t, c, l);</c>

    double di = catch (tag) ({ [tag throw 7]; 0.0d; });
    int idd = catch (tag) ({ [tag throw -3.75d]; 0; });
    float fd = catch (tag) ({ [tag throw 0.5d]; 0.0; });
    double df = catch (tag) ({ [tag throw 0.75]; 0.0d; });
    byte bi = catch (tag) ({ [tag throw 300]; 'a'; });
    boolean ti = catch (tag) ({ [tag throw 256]; 2 < 1; });
    int ib = catch (tag) ({ [tag throw byte (-2)]; 0; });
    int it = catch (tag) ({ [tag throw 1 < 2]; 0; });
    <c>printf ("converted: %g %d %g %g %d %d %d %d\n", di, idd, fd, df, bi, ti, ib, it);</c>

    int first = catch (tag) ({ [tag throw (7, 2.5d)]; 0; });
    Object nothing = catch (tag) ({ [tag throw nil]; tag; });
    char wide = catch (tag) ({ [tag throw byte (-1)]; char (0); });
    <c>printf ("tuple, nil, byte as char: %d %d %u\n", first, nothing == 0, wide);</c>

    double none = catch (tag) ({ [tag throw]; 1.0d; });
    Object obj = catch (tag) ({ [tag throw]; tag; });
    boolean tn = catch (tag) ({ [tag throw]; 1 < 2; });
    <c>printf ("no value: %g %d %d\n", none, obj == 0, tn);</c>

    int normal = catch (tag) ({ 5; });
    double dn = catch (tag) ({ 6.5d; });
    float fn = catch (tag) ({ 0.5; });
    <c>printf ("not thrown: %d %g %g\n", normal, dn, fn);</c>
    return 0;
  }
end;

implementation instance Main
end;

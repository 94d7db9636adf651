<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    byte b = 'A';
    byte nb = byte (-3);
    char c = b;
    char top = char (65535);
    int i = b;
    long l = c;
    long lb = nb;
    int ic = top;
    float f = 2.25;
    double fd = f;
    <c>printf ("widen: %d %d %u %u %d %lld %lld %d %g\n", b, nb, c, top, i, l, lb, ic, fd);</c>

    byte nar = byte (300);
    char cneg = char (-1);
    int il = int (4294967297l);
    byte bc = byte (char (321));
    char cl = char (-4294901761l);
    float df = float (0.1d);
    <c>printf ("narrow: %d %u %d %d %u %.9g\n", nar, cneg, il, bc, cl, df);</c>

    double d = 1.5d;
    int ti = int (d);
    int tneg = int (-2.5d);
    long lf = long (f);
    long ld = long (2.5d10);
    byte bf = byte (-1.9d);
    char cf = char (66.9);
    double di = double (7);
    double dl = double (-9007199254740993l);
    float fl = float (3000000000l);
    float fi = float (16777217);
    float fb = float (nb);
    double dc = double (top);
    <c>printf ("floating: %d %d %lld %lld %d %u %g %.17g %.1f %.1f %g %g\n", ti, tneg, lf, ld, bf, cf, di, dl, fl, fi, fb, dc);</c>

    boolean t = 1 < 2, u = 2 < 1;
    int ti2 = int (t), ui2 = int (u);
    long lt = long (t);
    byte bt = byte (t);
    char ct = char (t);
    float ft = float (t);
    double dt = double (u);
    <c>printf ("from boolean: %d %d %lld %d %u %g %g\n", ti2, ui2, lt, bt, ct, ft, dt);</c>

    boolean fromint = boolean (256), fromneg = boolean (-1), fromzero = boolean (0l);
    boolean fromhalf = boolean (0.5d), fromnegzero = boolean (-0.0d), fromfloat = boolean (0.0);
    boolean frombyte = boolean (byte (-128)), fromchar = boolean (char (65536));
    boolean same = boolean (t);
    <c>printf ("to boolean: %d %d %d %d %d %d %d %d %d\n", fromint, fromneg, fromzero, fromhalf, fromnegzero, fromfloat, frombyte, fromchar, same);</c>
    return 0;
  }
end;

implementation instance Main
end;

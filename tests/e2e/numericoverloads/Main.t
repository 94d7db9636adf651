<c>
#include <stdio.h>
</c>

implementation class Main
  int f int x { return 1; }
  int f long x { return 2; }
  int f float x { return 3; }
  int f double x { return 4; }
  int g int x { return 1; }
  int g double x { return 4; }
  int h float x { return 3; }
  int h double x { return 4; }
  int k long x { return 2; }
  int k double x { return 4; }
  int two int a and double b { return 14; }
  int two long a and float b { return 23; }

  int main State arguments
  {
    byte b = 'a';
    char c = char (7);
    int i = 3;
    long l = 4l;
    float fl = 0.5;
    double d = 0.25d;
    int f1 = [Main f 5], f2 = [Main f 5l], f3 = [Main f 1.5], f4 = [Main f 1.5d];
    int f5 = [Main f i], f6 = [Main f l], f7 = [Main f fl], f8 = [Main f d];
    <c>printf ("f: %d %d %d %d %d %d %d %d\n", f1, f2, f3, f4, f5, f6, f7, f8);</c>
    int g1 = [Main g b], g2 = [Main g c], g3 = [Main g d], h1 = [Main h fl], h2 = [Main h d];
    int k1 = [Main k i], k2 = [Main k b], k3 = [Main k fl];
    <c>printf ("widening: %d %d %d %d %d %d %d %d\n", g1, g2, g3, h1, h2, k1, k2, k3);</c>
    int t1 = [Main two 1 and 2.5d], t2 = [Main two 1l and 2.5], t3 = [Main two i and d];
    <c>printf ("two: %d %d %d\n", t1, t2, t3);</c>
    return 0;
  }
end;

implementation instance Main
end;

<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Shape s = [Shape new];
    Circle c = [Circle new];
    Shape sc = c;
    int a = [s describe 5], b = [c describe 2.5d], d = [sc describe 5l];
    int e = [sc describe s], q = [sc describe 'q'];
    <c>printf ("direct: %d %d %d %d %d\n", a, b, d, e, q);</c>
    [s pair c];
    [Shape keep c];
    int f = [s askPartner 3], g = [Shape askHeld 4], h = [s askArg c with 1.5d];
    <c>printf ("kept: %d %d %d\n", f, g, h);</c>
    int i = [Circle probe 1.5d], j = [Shape probe s];
    <c>printf ("class: %d %d\n", i, j);</c>
    int k = [c twice 2.5d and 7], l = [s twice c and 1];
    <c>printf ("two: %d %d\n", k, l);</c>
    return 0;
  }
end;

implementation instance Main
end;

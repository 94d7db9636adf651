<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    C c = [C new];
    <c>printf ("c put 50\n");</c>
    [c put 50];
    <c>printf ("c put -60\n");</c>
    [c put -60];
    <c>printf ("c put -200\n");</c>
    [c put -200];
    <c>printf ("c put 7\n");</c>
    [c put 7];
    int t = [c total];
    <c>printf ("total %d\n", t);</c>

    B b = [B new];
    <c>printf ("b put -3\n");</c>
    [b put -3];
    <c>printf ("b twice 4\n");</c>
    int w = [b twice 4];
    <c>printf ("b twice -1\n");</c>
    int w2 = [b twice -1];
    A a = b;
    <c>printf ("a twice 2\n");</c>
    int w3 = [a twice 2];
    <c>printf ("twice %d %d %d\n", w, w2, w3);</c>

    <c>printf ("B scale -7\n");</c>
    int s1 = [B scale -7];
    <c>printf ("B scale -2\n");</c>
    int s2 = [B scale -2];
    <c>printf ("A scale 50\n");</c>
    int s3 = [A scale 50];
    <c>printf ("scale %d %d %d\n", s1, s2, s3);</c>
    return 0;
  }
end;

implementation instance Main
end;

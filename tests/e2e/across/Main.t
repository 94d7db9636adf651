<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Thing t = [Thing new];
    int a = [t doubleSize], b = [Thing kindsTwice], c = [Main helped];
    int d = [t describe 5], e = [t describe 2.5d], f = [t describe t];
    <c>printf ("extension: %d %d; behaviour super: %d; describe: %d %d %d\n", a, b, c, d, e, f);</c>
    return 0;
  }
end;

implementation instance Main
end;

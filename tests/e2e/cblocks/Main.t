<c>#include <stdio.h></c>
implementation class Main
  int last int n
  {
    n = n * 2;
    <c>n += 1;</c>
  }

  int pick int n
  {
    int r = 0;
    if (n > 2) {
      <c>r = 100;</c>
    } else {
      <c>r = 200;</c>
    }
    int i;
    for (i = 0; i < n; i++) {
      <c>r += i;</c>
    }
    int j = 0;
    do {
      <c>j++;</c>
    } while (j < 3);
    while (j < 5) {
      {
        <c>j++;</c>
      }
    }
    return r + j;
  }

  int main State arguments
  {
<c>
#ifndef IFACE_K
    printf ("interface C: not written\n");
#endif
</c>
    int a = [Main last 4], b = [Main pick 3], c = [Main pick 1];
    <c>printf ("last: %d; pick: %d %d %s\n", a, b, c, "</c" ">");</c>
    return 0;
  }
end;

implementation instance Main
end;
<c>
/* trailing C after the last extension: %d %s %% */
</c>

<c>
#include <stdio.h>
</c>

implementation class Printable
end;

implementation instance Printable
  ByteString name
  {
    return "printable";
  }

  int area
  {
    return -1;
  }

  void describe
  {
    int a = [self area];
    [Out text [self name]];
    <c>printf (" %d\n", a);</c>
  }
end;

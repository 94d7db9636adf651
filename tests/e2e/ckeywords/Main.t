<c>
#include <stdio.h>
</c>

implementation class Main
  int pick int default
  {
    int auto = default + 1;
    return auto;
  }

  int main State arguments
  {
    int p = [Main pick 4];
    Main m = [Main new];
    [m set_switch 7];
    int s = [m switch];
    <c>printf ("pick: %d; switch: %d\n", p, s);</c>
    return 0;
  }
end;

implementation instance Main
{
  public mutable int switch;
}
end;

<c>
#include <stdio.h>

/* Declared here too: without checks kelc declares no switch.  */
extern kal_byte c_kal_Runtime_postconditions_enabled;
</c>

implementation class Main
  void add int n
  {
    <c>c_kal_Runtime_postconditions_enabled = 1;</c>
    total += n;
  }

  int main State arguments
  {
    total = 0;
    <c>c_kal_Runtime_postconditions_enabled = 0;</c>
    [Main add 2];
    <c>printf ("%d\n", c_oldswitch_Main_total);</c>
    [Main add 3];
    <c>printf ("%d\n", c_oldswitch_Main_total);</c>
    return 0;
  }
end;

implementation instance Main
end;

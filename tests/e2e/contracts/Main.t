<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Account plain = [Account new];
    [plain deposit 50];
    int left = [plain withdraw 20];
    <c>printf ("plain: %d\n", left);</c>

    Savings savings = [Savings new];
    [savings deposit 100];
    int over = [savings withdraw 150];
    <c>printf ("savings: %d\n", over);</c>

    Account some = savings;
    [some deposit 60];
    int now = [some current];
    <c>printf ("deposited: %d\n", now);</c>

    return 0;
  }
end;

implementation instance Main
end;

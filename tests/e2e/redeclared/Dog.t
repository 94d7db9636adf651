<c>
#include <stdio.h>
</c>

implementation class Dog
  int main State arguments
  {
    Animal a = [Animal new], b = [Animal new];
    Dog d = [Dog new], e = [Dog new];
    [a befriend b];
    [d set_friend e];
    int al = [[a mate] legs], afl = [[a friend] legs];
    int db = [[d mate] barks], dfb = [[d friend] barks];
    Animal viewed = d;
    int vl = [[viewed mate] legs], vfl = [[viewed friend] legs];
    <c>printf ("animal: %d %d; dog: %d %d; dog as animal: %d %d\n", al, afl, db, dfb, vl, vfl);</c>
    return 0;
  }
end;

implementation instance Dog
{
  redeclare public mutable Dog friend;
}
  redeclare Dog mate;

  int barks
  {
    return 2;
  }
end;

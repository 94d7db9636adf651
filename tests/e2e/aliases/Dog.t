<c>
#include <stdio.h>
</c>

implementation class Dog
{
  redeclare static Dog champion;
}
  int championBarks
  {
    Dog c = champion;
    return [c barks] + 10;
  }

  void crownDog Dog d
  {
    champion = d;
  }

  int main State arguments
  {
    Dog d = [Dog new], e = [Dog new];
    [d set_friend e];
    [d tease e];
    Dog f = [d friend];
    int fb = [f barks], rb = [d rivalBarks];
    [Animal crown d];
    int cb = [Dog championBarks];
    [Dog crownDog e];
    cb += [Dog championBarks];
    <c>printf ("friend: %d; rival: %d; champion: %d\n", fb, rb, cb);</c>
    return 0;
  }
end;

implementation instance Dog
{
  redeclare Dog rival;
  redeclare public Dog friend;
}
  int barks
  {
    return 2;
  }

  void tease Dog d
  {
    rival = d;
  }

  int rivalBarks
  {
    return [rival barks] + [friend barks];
  }
end;

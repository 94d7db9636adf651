<c>
#include <stdio.h>
</c>

implementation class Dog
  int main State arguments
  {
    Dog d = [Dog new], e = [Dog new];
    [d befriend e];
    int b = [d friendBarks];
    <c>printf ("barks of the friend: %d\n", b);</c>
    return 0;
  }
end;

implementation instance Dog
  int barks
  {
    return 2;
  }

  /* The friend is a Dog here: it barks.  */
  int friendBarks
  {
    Dog dog = friend;
    return [dog barks];
  }
end;

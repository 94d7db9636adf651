<c>
#include <stdio.h>
</c>

implementation class Main
  int main State arguments
  {
    Shape s = [Shape make 2];
    Square q = [Square make -3];
    Cube c = [Cube make 2];
    int a1 = [s area], a2 = [q area], a3 = [c area];
    <c>printf ("areas: %d %d %d\n", a1, a2, a3);</c>

    Shape any = q;
    int a4 = [any area];
    any = c;
    int a5 = [any area];
    <c>printf ("dispatch: %d %d\n", a4, a5);</c>

    [s describe];
    [q describe];
    [c describe];

    int made = [Shape count], again = [Cube count];
    <c>printf ("made: %d %d\n", made, again);</c>

    [q set_color 5];
    int c1 = [s color], c2 = [q color];
    <c>printf ("colors: %d %d\n", c1, c2);</c>

    int doubled = [q twiceSide];
    <c>printf ("twice: %d\n", doubled);</c>

    [s setNeighbour c];
    int near = [s neighbourArea];
    Shape latest = [Shape latest];
    int a6 = [latest area];
    latest = [Square latest];
    int a7 = [latest area];
    latest = [Cube latest];
    int a8 = [latest area];
    <c>printf ("objects: %d; each class's last: %d %d %d\n", near, a6, a7, a8);</c>

    Shape other = [Shape make 5];
    latest = [Shape latest];
    int before = [latest twiceSide];
    [s promote];
    latest = [Shape latest];
    int after = [latest twiceSide];
    <c>printf ("promoted: %d %d\n", before, after);</c>

    [Out line [Shape kind]];
    [Out line [Square kind]];
    [Out line [Cube kind]];
    return 0;
  }
end;

implementation instance Main
end;

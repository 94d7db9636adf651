interface class Pair : Object
{
  static int counter;
}
  int main State arguments;
  (int, int) divmod int a by int b;
  (int, long) widen int x;
  int next;
end;

interface instance Pair
end;

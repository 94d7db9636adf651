interface class Pair : Object
{
  static int counter;
}
  int main State arguments;
  (int, int) divmod int a by int b;
  (int, int) (q, r) split int a by int b;
  (int, long) (small, big) widen int x;
  int next;
end;

interface instance Pair
end;

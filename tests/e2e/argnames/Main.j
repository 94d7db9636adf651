interface class Main : Object
  int main State arguments;
  int twice int x;
  int (r) half int x
    pre x > 0
    post r + r == x;
  (int, int) split (int, int) (p, q);
  redefine void postconditionFailed selector method;
end;

interface instance Main
end;

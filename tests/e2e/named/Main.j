interface class Main : Object
  int main State arguments;
  (int, int) (q, r) split int a by int b;
  (int, int) (low, high) order int a and int b
    post low <= high && (low == a || low == b);
end;

interface instance Main
end;

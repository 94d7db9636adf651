interface class Main : Object
  int main State arguments;
  int half int x
    pre x % 2 == 0;
end;

interface instance Main
end;

interface class Main : Object
  int main State arguments;
  int scale int a by int b = 10;
  extern int cube int x;
end;

interface instance Main
end;

interface class Main : Object
  int pick double a;
  void compare int i;
  int main State arguments;
end;

interface instance Main
end;

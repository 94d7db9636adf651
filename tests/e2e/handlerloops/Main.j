interface class Main : Object
  int main State arguments;
  void inProtection int n;
  void inHandler int n;
end;

interface instance Main
end;

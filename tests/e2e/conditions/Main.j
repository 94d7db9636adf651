interface class Main : Object
  int main State arguments;
  void dive int n to Object tag;
end;

interface instance Main
end;

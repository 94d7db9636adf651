interface class Main : Object
  int main State arguments;
  int show int n;
end;

interface instance Main
end;

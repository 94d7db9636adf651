interface class Main : Base
  int main State arguments;
end;

interface instance Main
  redefine int value;
  int confined;
end;

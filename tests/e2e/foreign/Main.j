interface class Main : Calc
  int main State arguments;
end;

interface instance Main
  redefine int plus int x;
end;

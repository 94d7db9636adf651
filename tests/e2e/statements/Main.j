interface class Main : Object
  int main State arguments;
  int sign int x;
  int firstSquareAbove int limit;
end;

interface instance Main
end;

interface class Main : Base
  int main State arguments;
end;

interface instance Main
end;

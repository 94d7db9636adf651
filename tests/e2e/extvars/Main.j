interface class Main : Object
  int main State arguments;
end;

interface instance Main
end;

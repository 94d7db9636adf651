interface class Main : Object, class (Helper)
  int main State arguments;
end;

interface instance Main
end;

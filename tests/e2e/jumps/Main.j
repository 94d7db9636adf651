interface class Main : Object
  int main State arguments;
  int early int n;
end;

interface instance Main
end;

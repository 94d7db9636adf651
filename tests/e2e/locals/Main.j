interface class Main : Box
  int main State arguments;
end;

interface instance Main
  void again;
end;

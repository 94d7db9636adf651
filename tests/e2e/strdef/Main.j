interface class Main : Say
  int main State arguments;
end;

interface instance Main
end;

interface class Main : Object
  int main State arguments;
  int show int n;
  int add int a to int b;
end;

interface instance Main
end;

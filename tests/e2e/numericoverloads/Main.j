interface class Main : Object
  int main State arguments;
  int f int x;
  int f long x;
  int f float x;
  int f double x;
  int g int x;
  int g double x;
  int h float x;
  int h double x;
  int k long x;
  int k double x;
  int two int a and double b;
  int two long a and float b;
end;

interface instance Main
end;

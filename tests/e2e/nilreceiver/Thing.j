interface class Thing : Object
  int main State arguments;
end;

interface instance Thing
  int number;
  long wide;
  double fraction;
  Thing me;
end;

interface class Main : Object
  int main State arguments;
  int pick int x;
  int pick long x;
  int pick double x;
  int twice int x;
end;

interface instance Main
end;

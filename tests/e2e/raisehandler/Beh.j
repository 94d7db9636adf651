interface class Beh : State
end;

interface instance Beh
  int m9 int a10;
  void m11 int a12;
end;

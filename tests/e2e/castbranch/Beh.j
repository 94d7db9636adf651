interface class Beh : State
end;

interface instance Beh
  int m7 int a8;
  (int, long) (r13, r14) m11 int a12;
end;

interface class Beh : State
end;

interface instance Beh
  int m12 int a13;
  long m14 long a15;
end;

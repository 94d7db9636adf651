interface class Beh : State
end;

interface instance Beh
  int m6 long a7;
  long m8 boolean a9;
end;

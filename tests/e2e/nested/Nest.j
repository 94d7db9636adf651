interface class Nest : Object
  int main State arguments;
  ((int, int), int) triple int a;
  (int, (long, int)) later int a;
  ((int, int), int) unset;
end;

interface instance Nest
end;

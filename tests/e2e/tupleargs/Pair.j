interface class Pair : Object
  int main State arguments;
  int add (int, int) (x, y);
end;

interface instance Pair
end;

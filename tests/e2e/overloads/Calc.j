interface class Calc : Object
  int main State arguments;
  int pick int x;
  int pick long x;
  int pick double x;
  int make int x;
  double make int x;
  ByteString make int x;
  int sum int a;
  int sum int a with int b;
  (int, int) both;
  int choose (long, int) (a, b);
  int choose (int, long) (a, b);
end;

interface instance Calc
end;

interface class Main : Object
{
  local static double ratio;
  local static Object keep;
  static double total;
}
  int main State arguments;
  boolean noisy int n;
end;

interface instance Main
end;

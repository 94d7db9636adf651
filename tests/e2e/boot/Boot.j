interface class Boot : Object
{
  local static int depth;
  static int loads;
}
  void load State unused;
  int main State arguments;
  int descend int n;
end;

interface instance Boot
end;

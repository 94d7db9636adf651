interface class Main : Object
  void mi int x0;
  void ti int x0 v int x1;
  void ml long x0;
  void tl int x0 v long x1;
  void md double x0;
  void td int x0 v double x1;
  void mb boolean x0;
  void tb int x0 v boolean x1;
  boolean ck int x0 v long x1;
  void done;
  int main State arguments;
end;

interface instance Main
end;

interface class Main : Object
  int main State arguments;
  int inCatch int n;
  int jumpsInCatch int n;
  int returnInCatch int n;
  void inUnwind int n;
  void jumpsInUnwind int n;
  int returnInUnwind int n;
  void inBind int n;
  void jumpsInBind int n;
  int returnInBind int n;
end;

interface instance Main
end;

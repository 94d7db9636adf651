interface class Main : Object
{
  static int total;
}
  int main State arguments;
  void add int n
    post total == old total + n;
end;

interface instance Main
end;

interface class Main : Base
{
  static int count;
}
  int main State arguments;
  void bits;
end;

interface instance Main
{
  int own;
  boolean flag;
}
  void work;
end;

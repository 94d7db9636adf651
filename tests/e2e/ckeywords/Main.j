interface class Main : Object
  int main State arguments;
  int pick int default;
end;

interface instance Main
{
  public mutable int switch;
}
end;

interface class Animal : Object
{
  static Animal champion;
}
  void crown Animal a;
end;

interface instance Animal
{
  public mutable Animal friend;
  Animal rival;
}
  int legs;
end;

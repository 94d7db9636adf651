interface class Animal : Object
end;

interface instance Animal
{
  public mutable Animal friend;
}
  void befriend Animal a;
  Animal mate;
  int legs;
end;

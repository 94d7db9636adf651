interface class Animal : Object
end;

interface instance Animal
{
  public Animal friend;
}
  void befriend Animal a;
  Animal mate;
  int legs;
end;

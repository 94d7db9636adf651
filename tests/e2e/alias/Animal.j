interface class Animal : Object
end;

interface instance Animal
{
  Animal friend;
}
  void befriend Animal a;
  int legs;
end;

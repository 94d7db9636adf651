implementation class Animal
end;

implementation instance Animal
{
  Animal friend;
}
  void befriend Animal a
  {
    friend = a;
  }

  int legs
  {
    return 4;
  }
end;

implementation class Animal
end;

implementation instance Animal
{
  public mutable Animal friend;
}
  void befriend Animal a
  {
    friend = a;
  }

  Animal mate
  {
    return friend;
  }

  int legs
  {
    return 4;
  }
end;

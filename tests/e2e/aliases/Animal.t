implementation class Animal
  void crown Animal a
  {
    champion = a;
  }
end;

implementation instance Animal
{
  public mutable Animal friend;
  Animal rival;
}
  int legs
  {
    return 4;
  }
end;

implementation class Base
  void setup
  {
    count = 10;
    tl = 20;
    name = "base";
  }

  int bumped
  {
    count++;
    tl += 2;
    return count + tl;
  }
end;

implementation instance Base
{
  public mutable int v;
  int hidden;
}
  int scaled int a by int b
  {
    return a * b + cchain;
  }

  int sum
  {
    hidden = v + ci;
    return hidden;
  }
end;

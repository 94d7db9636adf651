implementation class Shape
{
  Shape held;
}
  int probe dynamic x
  {
    int letter;
    <c>letter = cmd->in->te[0];</c>
    return 1000 + letter;
  }

  void keep Shape s
  {
    held = s;
  }

  int askHeld int v
  {
    return [held describe v];
  }
end;

implementation instance Shape
{
  Shape partner;
}
  int describe dynamic x
  {
    int letter;
    <c>letter = cmd->in->te[0];</c>
    return letter;
  }

  int twice dynamic x and int y
  {
    int letter, n;
    <c>letter = cmd->in->te[0]; n = cmd->in->num;</c>
    return letter * 100 + n * 10;
  }

  void pair Shape s
  {
    partner = s;
  }

  int askPartner int v
  {
    return [partner describe v];
  }

  int askArg Shape s with double d
  {
    return [s describe d];
  }
end;

implementation class Circle
end;

implementation instance Circle
  redefine int describe dynamic x
  {
    int letter;
    <c>letter = cmd->in->te[0];</c>
    return 100 + letter;
  }
end;

implementation class Thing
  int kinds
  {
    return 3;
  }
end;

implementation instance Thing
  int size
  {
    return 1;
  }

  int describe int x
  {
    return 100 + x;
  }

  /* Any other type: the actual selector's argument letter.  */
  int describe dynamic x
  {
    int letter;
    <c>letter = cmd->in->te[0];</c>
    return letter;
  }
end;

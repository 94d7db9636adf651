implementation class Counter
end;

implementation instance Counter
{
  int count;
}
  int step
  {
    return 1;
  }

  void advance
  {
    count += [self step];
  }

  int current
  {
    return count;
  }
end;

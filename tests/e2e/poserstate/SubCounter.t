implementation class SubCounter
end;

implementation instance SubCounter
{
  int own;
}
  redefine int step
  {
    own += 2;
    return [super step] + 1;
  }

  int owned
  {
    return own;
  }
end;

implementation class Mid
  redefine int depth
  {
    return [super depth] * 2;
  }
end;

implementation instance Mid
  redefine int level
  {
    return [super level] + 10;
  }
end;

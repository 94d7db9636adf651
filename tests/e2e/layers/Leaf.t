implementation class Leaf
  redefine int depth
  {
    return [super depth] * 3;
  }
end;

implementation instance Leaf
  redefine int level
  {
    return [super level] + 100;
  }
end;

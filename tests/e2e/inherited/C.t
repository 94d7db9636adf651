implementation class C
end;

implementation instance C
  redefine void put int v
  {
    [super put v];
  }
end;

implementation class Fast
end;

implementation instance Fast
  redefine int level
  {
    return [super level] + 1000;
  }

  redefine ByteString name
  {
    [Out text "fast "];
    return [super name];
  }
end;

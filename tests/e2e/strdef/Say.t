implementation class Say
  void say int n text ByteString s
  {
    [Out line s];
  }

  void twice int n first ByteString a and ByteString b
  {
    [Out text a];
    [Out text " "];
    [Out line b];
  }
end;

implementation instance Say
end;

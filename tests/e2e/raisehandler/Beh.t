implementation class Beh
end;

implementation instance Beh
  int m9 int a10
  {
  }

  void m11 int a12
  {
  }

end;

implementation class Beh
end;

implementation instance Beh
  int m10 boolean a11
  {
  }

  int m12 long a13
  {
  }

end;

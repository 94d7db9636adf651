implementation class Beh
end;

implementation instance Beh
  int m12 int a13
  {
  }

  long m14 long a15
  {
  }

end;

implementation class K1
end;

implementation instance K1
{
  double f3;
  int f4;
}
  double m37
  {
  }

  int m38 int a39
  {
  }

  redefine int m25 int a28 p26 double a29 p27 double a30
  {
  }

end;

implementation class K2
end;

implementation instance K2
{
  int f8;
  int f9;
  double f10;
}
  void m64 boolean a66 p65 int a67
  {
  }

  int m68 double a70 p69 int a71
  {
  }

end;

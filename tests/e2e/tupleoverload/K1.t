implementation class K1
end;

implementation instance K1
{
  long f5;
}
  double m47 long a48
  {
  }

  long m49 double a52 p50 int a53 p51 int a54
  {
  }

  int m55 int a56
  {
  }

end;

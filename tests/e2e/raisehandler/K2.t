implementation class K2
end;

implementation instance K2
{
  int f6;
  long f7;
  long f8;
}
  long m50 double a52 p51 boolean a53
  {
  }

  redefine double m20 int a23 p21 boolean a24 p22 int a25
  {
  }

end;

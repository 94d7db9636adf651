implementation class K0
end;

implementation instance K0
{
  int f1;
}
  redefine int m7 int a8
  {
  }

  long m21 int a22
  {
  }

  int m23
  {
  }

end;

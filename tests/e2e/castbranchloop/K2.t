implementation class K2
end;

implementation instance K2
{
  int f7;
  long f8;
}
  (int, long) m42 boolean a43
  {
  }

  void m44 int a45
  {
  }

  redefine void m24
  {
  }

end;

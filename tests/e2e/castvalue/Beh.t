implementation class Beh
end;

implementation instance Beh
  int m6 long a7
  {
    int i96 = 0;
    while ((i96 < 5))
      {
      }
    int i99 = 0;
    return int (1);
  }

  long m8 boolean a9
  {
    int v134 = [self m6 63757l];
    int i135;
    int i140;
  }

end;

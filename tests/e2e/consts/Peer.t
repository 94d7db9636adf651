implementation class Peer
  int look Main m
  {
    [Out line "base\tconst"];
    return [m v] + 1;
  }
end;

implementation instance Peer
end;

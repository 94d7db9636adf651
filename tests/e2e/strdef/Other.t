implementation class Other
  void run
  {
    [Say say 1];
    [Say twice 2 first "x" and "default text"];
  }
end;

implementation instance Other
end;

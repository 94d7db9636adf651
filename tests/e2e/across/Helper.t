implementation class Helper
  int helped
  {
    return 42;
  }
end;

implementation instance Helper
end;

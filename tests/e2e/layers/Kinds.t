implementation class Object extension Kinds
  int kinds
  {
    return 5;
  }
end;

implementation instance Object extension Kinds
end;

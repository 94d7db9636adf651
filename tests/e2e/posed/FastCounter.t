implementation class FastCounter
end;

implementation instance FastCounter
  /* Ten at a time.  */
  redefine int step
  {
    return 10;
  }
end;

implementation class FastCounter
end;

implementation instance FastCounter
  /* Ten of the posed class's steps.  */
  redefine int step
  {
    return [super step] * 10;
  }
end;

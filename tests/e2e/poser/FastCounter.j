interface class FastCounter : Counter
end;

interface instance FastCounter
  redefine int step;
end;

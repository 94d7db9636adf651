interface class Fast : Counter
end;

interface instance Fast
{
  int extra;
}
  redefine int step;
  int extras;
end;

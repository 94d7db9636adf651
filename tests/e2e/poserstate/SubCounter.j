interface class SubCounter : Counter
end;

interface instance SubCounter
{
  int own;
}
  redefine int step;
  int owned;
end;

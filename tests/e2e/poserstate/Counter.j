interface class Counter : Object
end;

interface instance Counter
{
  int count;
}
  int step;
  void advance;
  int current;
end;

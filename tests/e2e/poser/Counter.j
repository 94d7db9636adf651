interface class Counter : Object
  ByteString title;
end;

interface instance Counter
{
  int count;
}
  int step;
  void advance;
  int current;
end;

interface class Counter : Object
  int main State arguments;
end;

interface instance Counter
{
  int count;
}
  void bump
    post count == old count + 1;
  int current;
end;

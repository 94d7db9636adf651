implementation class Box
{
  local static long big;
  local static double ratio;
  local static byte mark;
  local static ByteString label;
  local static Box last;
  local public mutable static int depth;
  public mutable static int total;
}
  void fill
  {
    big = 0x123456789;
    ratio = 0.25;
    mark = 'z';
    label = "boxed";
  }
end;

implementation instance Box
{
  int size;
}
  void remember
  {
    last = self;
    size = 21;
    depth++;
    total += 3;
  }

  int size2
  {
    return size;
  }

  int sizeTwice
  {
    Box b = last;
    return 2 * size + [b size2];
  }
end;

interface class Box : Object
{
  local static long big;
  local static double ratio;
  local static byte mark;
  local static ByteString label;
  local static Box last;
  local public mutable static int depth;
  public mutable static int total;
}
  void fill;
end;

interface instance Box
{
  int size;
}
  void remember;
  int sizeTwice;
  int size2;
end;

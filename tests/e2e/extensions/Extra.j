/* More of Counter, with a variable of its own on the instance side.  */
interface class Counter extension Extra
  ByteString motto;
end;

interface instance Counter extension Extra
{
  int bonus;
}
  void reward int n;
  int total;
end;

interface class Calc : Object
  extern int twice int x;
  extern (int, int) divmod int a by int b;
  extern void note ByteString s;
end;

interface instance Calc
{
  public mutable int base;
}
  extern int plus int x;
  int minus int x;
end;

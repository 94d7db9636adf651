interface class K0 : Object
end;

interface instance K0 : instance (Beh)
{
  int f1;
}
  redefine int m7 int a8;
  long m21 int a22;
  int m23;
end;

interface class K0 : Object
end;

interface instance K0 : instance (Beh)
  redefine int m6 long a7;
  int m24
    pre [Main ck 58 v 58];
  void m25 int a26;
  long m27 int a30 p28 int a31 p29 int a32;
end;

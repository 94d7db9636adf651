interface class Base : Object
end;

interface instance Base
  int value;
  int twice;
end;

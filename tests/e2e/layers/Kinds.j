interface class Object extension Kinds
  int kinds;
end;

interface instance Object extension Kinds
end;

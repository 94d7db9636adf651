interface class State extension Tags
end;

interface instance State extension Tags
  int tag;
end;

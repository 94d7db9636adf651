interface class Peer : Object
  int look Main m;
end;

interface instance Peer
end;

interface class Leaf : Mid
  redefine int depth;
end;

interface instance Leaf
  redefine int level;
end;

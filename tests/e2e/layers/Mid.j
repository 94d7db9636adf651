interface class Mid : Root
  redefine int depth;
end;

interface instance Mid
  redefine int level;
end;

interface class Fast : Root
end;

interface instance Fast
  redefine int level;
  redefine ByteString name;
end;

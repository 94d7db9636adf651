interface class Other : Object
  ByteString word;
end;

interface instance Other
end;

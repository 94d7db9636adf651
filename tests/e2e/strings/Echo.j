interface class Echo : Object
  ByteString shared;
end;

interface instance Echo
end;

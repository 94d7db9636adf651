interface class Words : Object
  ByteString shared;
  ByteString tabbed;
end;

interface instance Words
end;

implementation class Echo
  ByteString shared
  {
    return "shared text";
  }
end;

implementation instance Echo
end;

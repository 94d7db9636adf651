implementation class Other
  ByteString word
  {
    return "shared";
  }
end;

implementation instance Other
end;

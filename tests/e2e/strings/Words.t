implementation class Words
  ByteString shared
  {
    return "shared text";
  }

  ByteString tabbed
  {
    return "a\tb";
  }
end;

implementation instance Words
end;

/* Printing of string constants on the standard output.  */
interface class Out : State
  void text ByteString s;
  void line ByteString s;
end;

interface instance Out
end;

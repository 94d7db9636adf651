/* Behaviour only: what a printable object answers, and how it describes
   itself from that.  */
interface class Printable : State
end;

interface instance Printable
  ByteString name;
  int area;
  void describe;
end;

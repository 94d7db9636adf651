/* Behaviour only: what every printable object has to answer, and what it
   answers itself from that.  */
interface class Printable : State
end;

interface instance Printable
  deferred ByteString name;
  deferred int area;
  void describe;
end;

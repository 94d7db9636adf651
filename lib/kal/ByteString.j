/* The class of string constants: an object header, the length and the
   bytes. */
interface class ByteString : State
end;

interface instance ByteString
{
  int length;
  pointer bytes;
}
end;

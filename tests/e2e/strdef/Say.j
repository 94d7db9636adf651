interface class Say : Object
{
  const hello = "hello, world";
}
  void say int n text ByteString s = "default text";
  void twice int n first ByteString a = hello and ByteString b = "b??=";
end;

interface instance Say
end;

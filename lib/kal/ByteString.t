/* The class of string constants: the resolver writes each as an object of
   this class holding the length and the bytes.  */
implementation class ByteString
end;

implementation instance ByteString
end;

<c>
#include <stdio.h>

/* A string constant as the resolver writes it.  */
struct kit_string
{
  struct pym_instance header;
  kal_int length;
  const char *bytes;
};
</c>

implementation class Out
  void text ByteString s
  {
    <c>fwrite (((struct kit_string *) s)->bytes, 1, ((struct kit_string *) s)->length, stdout);</c>
  }

  void line ByteString s
  {
    [Out text s];
    <c>putchar ('\n');</c>
  }
end;

implementation instance Out
end;

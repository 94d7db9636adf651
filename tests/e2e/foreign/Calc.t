<c>
#include <stdio.h>
</c>

implementation class Calc
  extern int twice int x;
  extern (int, int) divmod int a by int b;
  extern void note ByteString s;
end;

implementation instance Calc
{
  public mutable int base;
}
  extern int plus int x;

  int minus int x
  {
    return base - x;
  }
end;

/* The foreign methods.  */
<c>
kal_int
c_fbase_Calc_i_twice_i (c_fbase_Calc self, selector cmd, kal_int x)
{
  return 2 * x;
}

kal_int
c_fbase_Calc__ii__divmod_i_by_i (c_fbase_Calc self, selector cmd, kal_int a, kal_int b, kal_int *rest)
{
  *rest = a % b;
  return a / b;
}

struct note_string { struct pym_instance header; kal_int length; const char *bytes; };

void
c_fbase_Calc_v_note_r (c_fbase_Calc self, selector cmd, i_kal_ByteString s)
{
  struct note_string *n = (struct note_string *) s;
  printf ("note: %.*s\n", (int) n->length, n->bytes);
}

kal_int
i_fbase_Calc_i_plus_i (i_fbase_Calc self, selector cmd, kal_int x)
{
  return x + 10;
}
</c>

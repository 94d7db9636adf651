/* The root of every class with state.  A failed contract test sends the
   object whose method it guards preconditionFailed or postconditionFailed
   with the method's selector: the program ends with a message naming the
   method and the object's class, and exit status 1.  */
<c>
/* Ends the program: the WHAT of the method METHOD failed for OBJ, an instance
   or a class object.  */
static void
kal_contract_failed (const char *what, void *obj, selector sel)
{
  struct pym_class *cls = ((kal_object) obj)->isa;
  pym_fatal ("%s of `%.*s' failed for %s %.*s\n", what, sel->name.len, sel->name.s,
             cls->info.is_meta ? "the class" : "an instance of", cls->info.name.len,
             cls->info.name.s);
}
</c>

implementation class State
  void preconditionFailed selector method
  {
    <c>kal_contract_failed ("precondition", self, method);</c>
  }

  void postconditionFailed selector method
  {
    <c>kal_contract_failed ("postcondition", self, method);</c>
  }
end;

implementation instance State
  void preconditionFailed selector method
  {
    <c>kal_contract_failed ("precondition", self, method);</c>
  }

  void postconditionFailed selector method
  {
    <c>kal_contract_failed ("postcondition", self, method);</c>
  }
end;

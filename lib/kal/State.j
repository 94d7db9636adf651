/* The class of every class object, and the state super of every class
   whose instances have variables: the header of class objects (their class,
   the collector's word and, after these, the run-time's class information)
   and of instances (their class and the collector's word). A failed
   contract test sends its receiver preconditionFailed or
   postconditionFailed with the selector of the method that failed it. */
interface class State
{
  id isa;
  int asi;
}
  void preconditionFailed selector method;
  void postconditionFailed selector method;
end;

interface instance State
{
  class (id) isa;
  int gc;
}
  void preconditionFailed selector method;
  void postconditionFailed selector method;
end;

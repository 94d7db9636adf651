/* The class of every class object, and the state super of every class
   whose instances have variables. A failed contract test sends its
   receiver preconditionFailed or postconditionFailed with the selector of
   the method that failed it. */
interface class State
  void preconditionFailed selector method;
  void postconditionFailed selector method;
end;

interface instance State
  void preconditionFailed selector method;
  void postconditionFailed selector method;
end;

/* Objects that can be made, and thrown to: a throw to an object ends the
   innermost catch block whose tag it is, with the value given.  */
interface class Object : State
  instance (id) new;
end;

interface instance Object
  void throw;
  void throw dynamic value;
end;

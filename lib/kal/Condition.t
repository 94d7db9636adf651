/* The class of the conditions that bind blocks handle: a handler names a
   condition class, and receives the condition signalled as `condition'.  */
implementation class Condition
end;

implementation instance Condition
  /* The condition's class object.  */
  ConditionClass kind
  {
    ConditionClass cls;
    <c>cls = (void *) ((kal_object) self)->isa;</c>
    return cls;
  }
end;

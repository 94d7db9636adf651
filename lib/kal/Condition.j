/* The conditions that bind blocks handle: a handler receives one of these
   as its argument "condition". */
interface class Condition : State
end;

interface instance Condition
  ConditionClass kind;
end;

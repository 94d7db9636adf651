/* Conditions that can be made and signalled.  A bind block names the class
   of the conditions it handles as [SomeSignal handles].  */
interface class Signal : Condition
  instance (id) new;
  ConditionClass handles;
end;

interface instance Signal
  State raise;
end;

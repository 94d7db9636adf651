/* The kinds of condition, each one a class object. */
interface class ConditionClass : State
end;

interface instance ConditionClass
end;

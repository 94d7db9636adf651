/* The type of the condition classes that bind blocks name.  */
implementation class ConditionClass
end;

implementation instance ConditionClass
end;

/* The class of the conditions that bind blocks handle: a handler names a
   condition class, and receives the condition signalled as `condition'.  */
implementation class Condition
end;

implementation instance Condition
end;

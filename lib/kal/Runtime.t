/* The switches of the compiled contract tests, preconditions_enabled and
   postconditions_enabled, class variables of this class: the run-time sets
   both before the program starts.  */
implementation class Runtime
end;

implementation instance Runtime
end;

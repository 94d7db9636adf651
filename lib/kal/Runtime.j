/* The switches of the run-time library that the compiled contract tests
   read. */
interface class Runtime : State
{
  static boolean preconditions_enabled;
  static boolean postconditions_enabled;
}
end;

interface instance Runtime
end;

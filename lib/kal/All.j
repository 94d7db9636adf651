/* The class below every class. */
interface class All
end;

interface instance All
end;

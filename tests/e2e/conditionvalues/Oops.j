interface class Oops : Signal
end;

interface instance Oops
end;

interface class Trouble : Signal
end;

interface instance Trouble
end;

interface class Worse : Oops
end;

interface instance Worse
end;

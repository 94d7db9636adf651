interface class Helper : State
  int helped;
end;

interface instance Helper
end;

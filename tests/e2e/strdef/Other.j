interface class Other : Object
  void run;
end;

interface instance Other
end;

interface class Guard : Object
  int run;
end;

interface instance Guard
end;

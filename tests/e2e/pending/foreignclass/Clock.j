interface extern class Clock : Object
  int ticks;
  int times int n;
end;

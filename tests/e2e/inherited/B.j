interface class B : A
  redefine int scale int x
    pre x < -5;
end;

interface instance B
  redefine void put int v
    pre v < 0;
  redefine int (r) twice int x
    post r > 0;
end;

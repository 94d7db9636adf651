interface class C : B
end;

interface instance C
  redefine void put int v
    pre v == 50
    post [self total] > 0;
end;

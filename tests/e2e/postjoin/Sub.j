interface class Sub : Base
  int main State arguments;
end;

interface instance Sub
  redefine void put int v
    post value > 0;
  redefine void postconditionFailed selector method;
end;

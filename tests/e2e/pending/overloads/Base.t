implementation class Base
end;

implementation instance Base
end;

implementation class Derived
end;

implementation instance Derived
end;

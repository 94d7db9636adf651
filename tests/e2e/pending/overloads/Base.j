interface class Base : Object
end;

interface instance Base
end;

interface class Derived : Base
end;

interface instance Derived
end;

interface class Dog : Animal
end;

interface instance Dog
end;

interface class Animal : Object
end;

interface instance Animal
end;

interface class Sb : Sa
end;

interface instance Sb
end;

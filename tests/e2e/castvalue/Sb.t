implementation class Sb
end;

implementation instance Sb
end;

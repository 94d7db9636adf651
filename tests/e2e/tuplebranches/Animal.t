implementation class Animal
end;

implementation instance Animal
end;

implementation class Dog
end;

implementation instance Dog
end;

implementation class Oops
end;

implementation instance Oops
end;

implementation class Trouble
end;

implementation instance Trouble
end;

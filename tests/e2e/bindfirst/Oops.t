implementation class Oops
end;

implementation instance Oops
end;

implementation class Worse
end;

implementation instance Worse
end;

implementation class Oops
end;

implementation instance Oops
end;

implementation class Trouble
end;

implementation instance Trouble
end;

implementation class Worse
end;

implementation instance Worse
end;

implementation class Sa
end;

implementation instance Sa
end;

implementation class SubCounter
end;

implementation instance SubCounter
end;

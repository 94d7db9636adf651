interface class Sa : Signal
end;

interface instance Sa
end;

interface class SubCounter : Counter
end;

interface instance SubCounter
end;

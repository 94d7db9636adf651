interface class Tally : State
  int main State arguments;
end;

interface instance Tally
end;

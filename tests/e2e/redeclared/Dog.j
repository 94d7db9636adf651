interface class Dog : Animal
  int main State arguments;
end;

interface instance Dog
{
  redeclare public mutable Dog friend;
}
  redeclare Dog mate;
  int barks;
end;

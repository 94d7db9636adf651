interface class Dog : Animal
  int main State arguments;
end;

interface instance Dog
{
  redeclare Dog friend;
}
  int barks;
  int friendBarks;
end;

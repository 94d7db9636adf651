interface class Dog : Animal
{
  redeclare static Dog champion;
}
  int main State arguments;
  int championBarks;
  void crownDog Dog d;
end;

interface instance Dog
{
  redeclare Dog rival;
  redeclare public Dog friend;
}
  int barks;
  void tease Dog d;
  int rivalBarks;
end;

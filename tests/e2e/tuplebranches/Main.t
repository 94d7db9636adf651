implementation class Main
  Dog dog Dog d
  {
    [Out line "dog"];
    return d;
  }

  Animal animal Animal a
  {
    [Out line "animal"];
    return a;
  }

  int main State arguments
  {
    Dog d = [Dog new];
    Animal a = [Animal new];
    int n = 1;
    if (n == 1)
      ([Main dog d], [Main dog d]);
    else
      ([Main animal a], [Main animal a]);
    if (n == 2)
      ([Main dog d], [Main dog d]);
    else
      ([Main animal a], [Main animal a]);
    [Out line "done"];
    return 0;
  }
end;

implementation instance Main
end;

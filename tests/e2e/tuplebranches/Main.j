interface class Main : Object
  int main State arguments;
  Dog dog Dog d;
  Animal animal Animal a;
end;

interface instance Main
end;

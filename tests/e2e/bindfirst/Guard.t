implementation class Guard
  int run
  {
    int handled = 1;
    bind (
      ([Oops handles], {
          Worse later = [Worse new];
          handled += 10;
          condition;
      }))
    ({
        [[Oops new] raise];
        handled += 100;
    });
    return handled;
  }
end;

implementation instance Guard
end;

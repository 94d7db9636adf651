implementation class Savings
end;

implementation instance Savings
  /* Not through Account's withdraw, whose own precondition would refuse
     the overdraft.  */
  redefine int withdraw int amount
  {
    balance -= amount;
    return balance;
  }
end;

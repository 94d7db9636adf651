implementation class Account
end;

implementation instance Account
{
  int balance;
}
  void deposit int amount
  {
    balance += amount;
  }

  /* The balance after the withdrawal.  */
  int withdraw int amount
  {
    balance -= amount;
    return balance;
  }

  int current
  {
    return balance;
  }
end;

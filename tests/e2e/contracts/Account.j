interface class Account : Object
end;

interface instance Account
{
  int balance;
}
  void deposit int amount
    pre amount > 0
    post balance == old balance + amount;
  int withdraw int amount
    pre amount <= balance
    post balance == old balance - amount;
  int current;
end;

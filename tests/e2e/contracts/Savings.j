/* An account that may be overdrawn by up to 100.  */
interface class Savings : Account
end;

interface instance Savings
  redefine int withdraw int amount
    pre amount <= [self current] + 100;
end;

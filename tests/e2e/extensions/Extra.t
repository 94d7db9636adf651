implementation class Counter extension Extra
  ByteString motto
  {
    return "extended";
  }
end;

implementation instance Counter extension Extra
{
  int bonus;
}
  void reward int n
  {
    bonus += n;
  }

  /* Reads the main extension's variable and this one's.  */
  int total
  {
    return count + bonus;
  }
end;

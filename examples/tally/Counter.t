implementation class Counter
  /* A new, zeroed instance of the receiver, from the run-time library.  */
  instance (id) new
  {
    instance (id) counter;
    <c>counter = pym_alloc_instance ((struct pym_class *) self);</c>
    made++;
    return counter;
  }

  int made
  {
    return made;
  }
end;

implementation instance Counter
{
  int count;
  public mutable int limit;
}
  boolean increment
  {
    boolean more = count < limit;
    if (more)
      count++;
    return more;
  }

  int current
  {
    return count;
  }
end;

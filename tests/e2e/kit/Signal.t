implementation class Signal
  instance (id) new
  {
    instance (id) object;
    <c>object = pym_alloc_instance ((struct pym_class *) self);</c>
    return object;
  }

  ConditionClass handles
  {
    ConditionClass handled;
    <c>handled = (void *) self;</c>
    return handled;
  }
end;

implementation instance Signal
  /* The answer of the handler that took the condition, or nil.  */
  State raise
  {
    State answer;
    <c>if (!pym_signal (self, (void **) &answer)) answer = 0;</c>
    return answer;
  }
end;

implementation class Object
  instance (id) new
  {
    instance (id) object;
    <c>object = pym_alloc_instance ((struct pym_class *) self);</c>
    return object;
  }
end;

implementation instance Object
  void throw
  {
    <c>pym_throw (self, PYM_TE_VOID, (union pym_value) {0});</c>
  }

  /* The actual selector's argument types give the value's type.  */
  void throw dynamic value
  {
    <c>
    va_list ap;
    va_start (ap, cmd);
    pym_throw (self, cmd->in->te[0], pym_va_value (cmd->in->te[0], &ap));
    </c>
  }
end;

<c>
kal_int
c_foreignclass_Clock_i_ticks (void *self, selector cmd)
{
  return 12;
}

kal_int
c_foreignclass_Clock_i_times_i (void *self, selector cmd, kal_int n)
{
  return 12 * n;
}
</c>

/* The run-time library for statically resolved kal programs: method lookup
   through the resolver's dispatch tables, the chain of bind, catch and
   unwind records, and the little else that generated code and the base
   unit's methods call.  One thread; nothing is ever freed.  */
#include <kal/pym.h>
#include <kal/util.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The static definition file's thread-local data area.  Weak, so that a
   program without one links and learns of it only when it asks.  */
extern char *pym_start_thread_data __attribute__ ((weak));

/* How messages name an object of class CLS.  */
static const char *
object_words (struct pym_class *cls)
{
  return cls->info.is_meta ? "the class" : "an instance of";
}

void
pym_fatal (const char *format, ...)
{
  va_list ap;
  fflush (stdout);
  va_start (ap, format);
  vfprintf (stderr, format, ap);
  va_end (ap);
  exit (1);
}

/* Method lookup: the external definitions of the header's inline ones.  */
extern int_imp pym_lookup (struct pym_instance *, struct pymd_selector *);
extern int_imp pym_lookup_super (struct pym_class *, struct pymd_selector *);

/* pym_send (pym_x86_64.S) indexes the dispatch tables as pym_lookup does,
   with these offsets and this bucket size.  */
_Static_assert (offsetof (struct pym_instance, isa) == 0, "isa");
_Static_assert (offsetof (struct pym_class, mdt) == 16, "mdt");
_Static_assert (offsetof (struct pym_method_dispatch_table, b) == 8, "b");
_Static_assert (offsetof (struct pym_method_dispatch_bucket, m) == 0, "m");
_Static_assert (offsetof (struct pymd_selector, sel_id) == 0, "sel_id");
_Static_assert (sizeof (unsigned int) == 4 && PYM_BUCKET_SIZE == 16, "bucket");

/* The method of every empty dispatch slot.  Every method function takes the
   receiver and the selector first, and every form of dispatch passes them
   unchanged, so here they name what was not understood.  */
void
pym_forward (struct pym_instance *self, struct pymd_selector *cmd)
{
  struct pym_class *cls = self->isa;
  pym_fatal ("message `%.*s' not understood by %s %.*s\n", cmd->name.len, cmd->name.s,
             object_words (cls), cls->info.name.len, cls->info.name.s);
}

/* Objects.  */

void *
pym_assign_object_var (void *owner, void *value)
{
  (void) owner;
  return value;
}

/* The identities of State's main extensions: the first member of every
   instance, and of every class object.  No other extension is at offset 0.  */
extern unsigned int _ei_i_kal_State __attribute__ ((weak));
extern unsigned int _ei_c_kal_State __attribute__ ((weak));

/* Whether the extension EID may lie at offset 0 in an object of class CLS.  */
static int
first_extension (struct pym_class *cls, unsigned int eid)
{
  unsigned int *first = cls->info.is_meta ? &_ei_c_kal_State : &_ei_i_kal_State;
  return !first || eid == *first;
}

void *
pym_ext_address (void *obj, unsigned int eid)
{
  struct pym_class *cls;
  if (!obj)
    pym_fatal ("extension %u of a null object\n", eid);
  cls = ((kal_object) obj)->isa;
  if (eid >= (unsigned int) cls->info.eot->h.num
      || (!cls->info.eot->offset[eid] && !first_extension (cls, eid)))
    pym_fatal ("extension %u not in %s %.*s\n", eid, object_words (cls), cls->info.name.len,
               cls->info.name.s);
  return (char *) obj + cls->info.eot->offset[eid];
}

/* Instances live until the program ends.  Each is kept on a list behind a
   header of its own (two words, so the instance keeps the alignment of the
   allocation), so that leak checkers see it reachable.  */
struct pym_allocation
{
  struct pym_allocation *prev;
  void *spare;
};

static struct pym_allocation *allocations;

void *
pym_alloc_instance (struct pym_class *cls)
{
  struct pym_allocation *block;
  struct pym_instance *obj;
  if ((size_t) cls->info.size < sizeof *obj)
    pym_fatal ("class %.*s has no instances\n", cls->info.name.len, cls->info.name.s);
  block = calloc (1, sizeof *block + cls->info.size);
  if (!block)
    pym_fatal ("out of memory for an instance of %.*s\n", cls->info.name.len,
               cls->info.name.s);
  block->prev = allocations;
  allocations = block;
  obj = (struct pym_instance *) (block + 1);
  obj->isa = cls;
  return obj;
}

static int
class_is_sub (struct pym_class *cls, struct pym_class *super)
{
  struct pym_metas *supers;
  if (cls == super)
    return 1;
  supers = cls->info.supers;
  if (supers)
    for (int i = 0; i < supers->h.num; i++)
      if (class_is_sub (supers->list[i], super))
        return 1;
  return 0;
}

int
pym_is_kind_of (void *object, struct pym_class *cls)
{
  return object && cls && class_is_sub (((kal_object) object)->isa, cls);
}

char *
pym_thread_get_local_data (void)
{
  if (!&pym_start_thread_data)
    pym_fatal ("no thread-local data: the program is not statically resolved\n");
  return pym_start_thread_data;
}

/* A statically resolved module needs nothing more at run time.  */
void
pym_resolve_module (struct pymd_module *module)
{
  (void) module;
}

/* The condition chain: the records of the bind, catch and unwind blocks
   being run, innermost first.  */

static struct pym_condition *chain;

/* A record of the run-time's own, on the chain while a bind block's handler
   runs: the bind blocks from the top of the chain at the signal down to
   BIND are out of reach of the handler's own signals.  */
#define PYM_CONDITION_KIND_HANDLING 4

struct pym_handling
{
  struct pym_condition c;
  struct pym_bind *bind;
};

void
pym_register (struct pym_condition *c)
{
  c->prev = chain;
  chain = c;
}

/* Removes C and every record above it.  A record that is not on the chain
   (already removed by a throw) leaves the chain as it is.  */
void
pym_unwind (struct pym_condition *c)
{
  for (struct pym_condition *p = chain; p; p = p->prev)
    if (p == c)
      {
        chain = c->prev;
        return;
      }
}

static int
integral_te (int te)
{
  return te >= PYM_TE_BOOLEAN && te <= PYM_TE_LONG;
}

static int
floating_te (int te)
{
  return te == PYM_TE_FLOAT || te == PYM_TE_DOUBLE;
}

static int
pointer_te (int te)
{
  return te >= PYM_TE_POINTER && te <= PYM_TE_REFERENCE;
}

/* 1 for the numbers, 2 for pointers, selectors and references, else 0:
   values of one group convert to each other.  */
static int
te_group (int te)
{
  return integral_te (te) || floating_te (te) ? 1 : pointer_te (te) ? 2 : 0;
}

/* The type letter of type encoding TE.  */
static char
te_letter (int te)
{
  return te >= PYM_TE_VOID && te <= PYM_TE_DYNAMIC ? "vobcilfdpsrx"[te] : '?';
}

union pym_value
pym_va_value (int te, va_list *ap)
{
  union pym_value v = {0};
  if (integral_te (te))
    v.i = te == PYM_TE_LONG ? va_arg (*ap, kal_long) : va_arg (*ap, int);
  else if (floating_te (te))
    /* Calls of a method with dynamic arguments are variadic from the first
       of them on: a float arrives promoted to double.  */
    v.d = va_arg (*ap, double);
  else if (pointer_te (te))
    v.p = va_arg (*ap, void *);
  else if (te != PYM_TE_VOID)
    pym_fatal ("dynamic argument of type `%c'\n", te_letter (te));
  return v;
}

/* Stores V, of type encoding FROM, into the variable at TO of type encoding
   TE: numbers convert as C converts them, a missing value is the zero of
   the type.  */
static void
store_value (void *to, int te, int from, union pym_value v)
{
  if (from == PYM_TE_VOID)
    v.i = 0, from = te;
  if (!te_group (te) || te_group (te) != te_group (from))
    pym_fatal ("thrown value of type `%c' does not fit a catch of type `%c'\n", te_letter (from),
               te_letter (te));
  if (floating_te (from) && integral_te (te))
    {
      if (!(v.d > -9223372036854775808.0 && v.d < 9223372036854775808.0))
        pym_fatal ("thrown value %g out of range for an integer catch\n", v.d);
      v.i = (kal_long) v.d;
    }
  else if (integral_te (from) && floating_te (te))
    v.d = (kal_double) v.i;
  switch (te)
    {
    case PYM_TE_BOOLEAN: *(kal_byte *) to = v.i != 0; break;
    case PYM_TE_BYTE: *(kal_byte *) to = (kal_byte) v.i; break;
    case PYM_TE_CHAR: *(kal_char *) to = (kal_char) v.i; break;
    case PYM_TE_INT: *(kal_int *) to = (kal_int) v.i; break;
    case PYM_TE_LONG: *(kal_long *) to = v.i; break;
    case PYM_TE_FLOAT: *(kal_float *) to = (kal_float) v.d; break;
    case PYM_TE_DOUBLE: *(kal_double *) to = v.d; break;
    default: *(void **) to = v.p; break;
    }
}

void
pym_throw (void *tag, int te, union pym_value value)
{
  struct pym_catch *target = 0;
  for (struct pym_condition *c = chain; c && !target; c = c->prev)
    if (c->kind == PYM_CONDITION_KIND_CATCH && ((struct pym_catch *) c)->tag == tag)
      target = (struct pym_catch *) c;
  if (!target)
    pym_fatal ("throw to a tag that no catch block awaits\n");
  /* Each record leaves the chain before its protection runs, so a throw
     from a protection goes on from the records below it.  */
  while (chain != &target->c)
    {
      struct pym_condition *c = chain;
      if (!c)
        pym_fatal ("catch block left during a throw to it\n");
      chain = c->prev;
      if (c->kind == PYM_CONDITION_KIND_UNWIND)
        ((struct pym_unwind *) c)->protect ();
    }
  chain = target->c.prev;
  if (target->value_desc && target->value_desc->num > 0)
    store_value (target->values[0], target->value_desc->te[0], te, value);
  longjmp (*target->jmp, 1);
}

int
pym_signal (void *condition, void **answer)
{
  for (struct pym_condition *c = chain; c; c = c->prev)
    {
      struct pym_bind *b = (struct pym_bind *) c;
      if (c->kind == PYM_CONDITION_KIND_HANDLING)
        c = &((struct pym_handling *) c)->bind->c;
      else if (c->kind == PYM_CONDITION_KIND_BIND)
        for (int i = 0; i < b->num; i++)
          if (pym_is_kind_of (condition, b->classes[i]))
            {
              struct pym_handling h = {{PYM_CONDITION_KIND_HANDLING, 0}, b};
              void *a;
              pym_register (&h.c);
              a = b->handler (i, condition);
              pym_unwind (&h.c);
              if (answer)
                *answer = a;
              return 1;
            }
    }
  return 0;
}

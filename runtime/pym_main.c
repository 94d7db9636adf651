/* The entry of a statically resolved kal program: the module that the
   resolver's definition file describes is run by its load methods and then
   by its main method.  Apart from the rest of the library, so that a
   program with a main of its own can still link the library.  */
#include <kal/pym.h>

#include <string.h>

extern struct pymd_module pym_main_module_info;

/* The base unit's switches of the contract tests; on unless a program
   turns them off.  Weak, so that a program without the base unit links.  */
extern kal_byte c_kal_Runtime_preconditions_enabled __attribute__ ((weak));
extern kal_byte c_kal_Runtime_postconditions_enabled __attribute__ ((weak));

static struct pymd_selector *
selector_named (struct pymd_module *module, const char *name)
{
  struct pymd_selectors *sels = module->selectors;
  int len = strlen (name);
  for (int i = 0; sels && i < sels->h.num; i++)
    if (sels->sels[i]->name.len == len && !memcmp (sels->sels[i]->name.s, name, len))
      return sels->sels[i];
  pym_fatal ("no selector %s in the program\n", name);
}

/* The receiver of the main method, whose methods are those of CLS: for a
   method of the class side the class object, else a new instance.  */
static void *
main_receiver (struct pymd_module *module, struct pym_class *cls)
{
  if (!cls->info.is_meta)
    return pym_alloc_instance (cls);
  for (int u = 0; u < module->num_units; u++)
    for (int k = 0; k < module->units[u]->num_metas; k++)
      if (module->units[u]->metas[k]->isa == cls)
        return module->units[u]->metas[k];
  pym_fatal ("no class object of %.*s\n", cls->info.name.len, cls->info.name.s);
}

/* Load methods and the main method get a null argument: the program has
   no object to give them.  The main method's answer is the exit status.  */
int
main (void)
{
  struct pymd_module *module = &pym_main_module_info;
  struct pym_class *cls;
  void *receiver;

  if (!module->main_sel || !module->main_class_ref)
    pym_fatal ("the program has no main method\n");
  cls = *(struct pym_class **) module->main_class_ref;
  if (!cls->info.mdt)
    pym_fatal ("the program is not statically resolved\n");
  if (&c_kal_Runtime_preconditions_enabled)
    c_kal_Runtime_preconditions_enabled = 1;
  if (&c_kal_Runtime_postconditions_enabled)
    c_kal_Runtime_postconditions_enabled = 1;

  if (module->num_load_imps)
    {
      struct pymd_selector *load = selector_named (module, "v_load_r");
      for (int i = 0; i < module->num_load_imps; i++)
        {
          struct pymd_load_imp *l = &module->load_imps[i];
          ((void (*) (void *, selector, void *)) l->imp) (*(void **) l->meta_ref, load, 0);
        }
    }
  receiver = main_receiver (module, cls);
  return ((kal_int (*) (void *, selector, void *)) pym_lookup (receiver, module->main_sel)) (
      receiver, module->main_sel, 0);
}

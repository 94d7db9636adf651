/* Stand-in run-time interface for compiled kal programs.
 *
 * Declares the types, records, constants and functions that the compiler's
 * generated C and the resolver's definition files use, with the layouts their
 * initialisers imply.  It exists so that generated code can be compiled, linked
 * against the small run-time library beside it, and run in tests.  Needs GNU C
 * (-std=gnu17): anonymous unions, flexible array members initialised
 * statically, nested functions in the code that includes it.  */
#ifndef KAL_PYM_H
#define KAL_PYM_H

#include <alloca.h>
#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdlib.h>

/* Basic types of the language.  */
typedef signed char kal_byte;
typedef unsigned short kal_char;
typedef int kal_int;
typedef long long kal_long;
typedef float kal_float;
typedef double kal_double;

/* Method slots a dispatch bucket: unsigned, so that a selector number's
   bucket and slot are a shift and a mask.  */
#define PYM_BUCKET_SIZE 16u

/* Type encodings of argument-type descriptors.  */
#define PYM_TE_VOID 0
#define PYM_TE_BOOLEAN 1
#define PYM_TE_BYTE 2
#define PYM_TE_CHAR 3
#define PYM_TE_INT 4
#define PYM_TE_LONG 5
#define PYM_TE_FLOAT 6
#define PYM_TE_DOUBLE 7
#define PYM_TE_POINTER 8
#define PYM_TE_SELECTOR 9
#define PYM_TE_REFERENCE 10
#define PYM_TE_DYNAMIC 11

/* Collector colour and class-record flags.  */
#define KGC_BLACK 2
#define KGC_ASI_CLASS_P 1
#define KGC_ASI_META_CLASS_P 2
#define KGC_ASI_EXPLICIT_MARK_P 4

/* A name as records hold it: characters and length.  */
struct pym_name
{
  const char *s;
  int len;
};

/* The header of every counted table: element count and a word for the
   run-time's own use.  */
struct pym_vector_header
{
  int num;
  int spare;
};

/* Selectors and their argument-type descriptors.  */
struct pymd_selector_args
{
  int num;
  int te[];
};

struct pymd_selector
{
  unsigned int sel_id;
  struct pym_name name;
  struct pymd_selector_args *in, *out;
};

typedef struct pymd_selector *selector;
/* A method function, of no one type: calls cast it to the method's own.
   void (*) (void) is the type that gcc lets cast to any other function
   type without a warning, even with -Wextra.  */
typedef void (*int_imp) (void);

struct pymd_selectors
{
  struct pym_vector_header h;
  struct pymd_selector *sels[];
};

struct pymd_selector_map
{
  struct pymd_selector *dynamic, *base;
};

struct pym_dynamic_selectors
{
  struct pym_vector_header h;
  struct pymd_selector_map *maps[];
};

/* Dispatch: a table of shared buckets of PYM_BUCKET_SIZE method slots,
   initialised with methods declared without their arguments.  */
struct pym_method_dispatch_bucket
{
  void (*m[PYM_BUCKET_SIZE]) (void);
  int refs;
};

struct pym_method_dispatch_table
{
  struct pym_vector_header h;
  struct pym_method_dispatch_bucket *b[];
};

/* Extension offsets of a class's instances, indexed by extension identity;
   the first entry is 0.  */
struct pym_extension_offset_table
{
  struct pym_vector_header h;
  ptrdiff_t offset[];
};

/* Offsets of the object variables of instances, for the collector.  */
struct pym_refvar_offset_table
{
  struct pym_vector_header h;
  ptrdiff_t offset[];
};

struct pym_metas
{
  struct pym_vector_header h;
  void *list[];
};

struct pymd_extension;

struct pym_meta_extensions
{
  struct pym_vector_header h;
  struct pymd_extension *list[];
};

struct pym_class;

/* What a class record knows of the class or metaclass it describes.  */
struct pym_class_info
{
  struct pym_method_dispatch_table *mdt;
  struct pym_extension_offset_table *eot;
  int is_meta;
  struct pym_name name;
  struct pym_refvar_offset_table *rvo;
  long size;
  int flags;
  struct pym_class **ref;
  struct pym_meta_extensions *med;
  struct pym_metas *subs;
  struct pym_metas *supers;
  void *spare1, *spare2, *spare3, *spare4;
};

/* The start of every class object and metaclass record: the class pointer,
   the collector flags, then the class information, whose first members can
   also be named directly.  */
struct pym_class
{
  struct pym_class *isa;
  kal_int asi;
  union
  {
    struct pym_class_info info;
    struct
    {
      struct pym_method_dispatch_table *mdt;
      struct pym_extension_offset_table *eot;
    };
  };
};

/* The start of every instance: the class pointer and a collector word.  */
struct pym_instance
{
  struct pym_class *isa;
  kal_int gc;
};

typedef struct pym_instance *kal_object;

/* Extension descriptors, written by the compiler for every extension it
   implements and by the resolver for the built-in classes.  */
struct pymd_var_desc
{
  struct pym_name name;
  int te;
};

struct pymd_ivar
{
  struct pymd_var_desc var;
  ptrdiff_t offset;
};

struct pymd_static_var
{
  struct pymd_var_desc var;
  void *addr;
  int thread_local;
};

struct pymd_method
{
  void *imp;
  void *meta;
  struct pymd_selector *sel;
};

struct pymd_methods
{
  int num;
  struct pymd_method m[];
};

struct pymd_extension
{
  void *meta;
  int spare;
  unsigned int *eid;
  struct pym_name name;
  struct pymd_methods *methods;
  struct pym_metas *metas;
  long size;
  int align;
  struct pymd_static_var *statics;
  int num_statics;
  int num_ivars;
  struct pymd_ivar ivars[];
};

/* Module records of the definition files.  */
struct pymd_load_imp
{
  void *imp;
  void *meta_ref;
};

struct pymd_super
{
  void *super_ref;
  void *meta_ref;
  void *referenced_ref;
};

struct pymd_poser
{
  void *poser;
  void *posed;
};

struct pymd_unit
{
  struct pym_name name;
  struct pymd_extension **extensions;
  int num_extensions;
  struct pym_class **metas;
  int num_metas;
};

struct pymd_module
{
  struct pymd_unit **units;
  int num_units;
  struct pymd_selectors *selectors;
  struct pymd_selector_map *dynamic_selectors;
  int num_dynamic_selectors;
  struct pymd_super *supers;
  int num_supers;
  struct pymd_load_imp *load_imps;
  int num_load_imps;
  struct pymd_selector *main_sel;
  void *main_class_ref;
  struct pymd_poser *posers;
  int num_posers;
};

/* Condition records of bind, catch and unwind blocks, on one chain.  */
#define PYM_CONDITION_KIND_BIND 1
#define PYM_CONDITION_KIND_CATCH 2
#define PYM_CONDITION_KIND_UNWIND 3

struct pym_condition
{
  int kind;
  struct pym_condition *prev;
};

struct pym_bind
{
  struct pym_condition c;
  int num;
  void *(*handler) (int, void *);
  void *classes[];
};

struct pym_catch
{
  struct pym_condition c;
  void *tag;
  jmp_buf *jmp;
  struct pymd_selector_args *value_desc;
  void *values[];
};

struct pym_unwind
{
  struct pym_condition c;
  void (*protect) (void);
};

/* Functions of the run-time that generated code calls.  */

/* The method of the selector SEL in the dispatch table MDT.  */
#define PYM_TABLE_METHOD(mdt, sel)                                                                 \
  ((mdt)->b[(sel)->sel_id / PYM_BUCKET_SIZE]->m[(sel)->sel_id % PYM_BUCKET_SIZE])

/* Answers 0 in every return register: the method of a null receiver.  */
void pym_nil_method (void);

/* The look-ups are defined here so that compilers can inline them; the
   library holds their external definitions, for the calls not inlined.  */
#ifdef __GNUC_GNU_INLINE__
#define PYM_INLINE extern inline
#else
#define PYM_INLINE inline
#endif

/* The method of RECEIVER for SEL, or pym_nil_method for a null receiver.  */
PYM_INLINE int_imp
pym_lookup (struct pym_instance *receiver, struct pymd_selector *sel)
{
  if (__builtin_expect (!receiver, 0))
    return pym_nil_method;
  return PYM_TABLE_METHOD (receiver->isa->mdt, sel);
}

/* The method of the class SUPER for SEL.  */
PYM_INLINE int_imp
pym_lookup_super (struct pym_class *super, struct pymd_selector *sel)
{
  return PYM_TABLE_METHOD (super->mdt, sel);
}

/* The send function, which C cannot type: every call casts it to the type
   of the method it reaches, and it jumps to the method that pym_lookup
   finds for the call's first two arguments, with every argument as the
   caller left it.  Declared as bytes of code rather than as a function: a
   function of any one type draws gcc's warning "function called through a
   non-compatible type" at the calls cast to the other types.  */
extern const char pym_send[];

void pym_forward ();
void pym_register (struct pym_condition *);
void pym_unwind (struct pym_condition *);
void *pym_assign_object_var (void *owner, void *value);
char *pym_thread_get_local_data (void);
void pym_resolve_module (struct pymd_module *);

/* Functions of the run-time for the base unit's methods.  */

/* A value of any of the language's types, as a throw carries it to its
   catch: integers and booleans in I, float and double in D, pointers,
   selectors and references in P.  */
union pym_value
{
  kal_long i;
  kal_double d;
  void *p;
};

/* The next variadic argument of AP, of type encoding TE (a dynamic
   argument, whose type the actual selector's argument types give).  */
union pym_value pym_va_value (int te, va_list *ap);

/* Throws VALUE, of type encoding TE (PYM_TE_VOID for none), to the
   innermost catch block whose tag is TAG: runs the protections of the unwind
   blocks in between, stores the value converted to the catch's type and
   resumes after the catch block.  Without such a catch, an error.  */
void pym_throw (void *tag, int te, union pym_value value) __attribute__ ((noreturn));

/* Signals CONDITION: calls the handler of the innermost bind block that
   names the condition's class or one of its supers, with the bind blocks
   from that one inwards out of reach while it runs.  Answers 1 and stores
   the handler's answer in *ANSWER (when ANSWER is not null), or answers 0
   when no handler takes the condition.  */
int pym_signal (void *condition, void **answer);

/* Whether OBJECT is an instance of the class CLS or of one of its subs.  */
int pym_is_kind_of (void *object, struct pym_class *cls);

/* A new instance of the class CLS: zeroed, with its class pointer set.  */
void *pym_alloc_instance (struct pym_class *cls);

/* Writes the formatted message on the standard error stream and ends the
   program with status 1.  */
void pym_fatal (const char *format, ...) __attribute__ ((noreturn, format (printf, 1, 2)));

#endif

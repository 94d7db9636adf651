/*
 * Describes the kal unit, the base that other units build on, as static data and registers it at
 * program start. It holds the root class State with its metaclass, the built-in Top and Any, and
 * the remaining kal classes, all linked by address. Table, size and hierarchy fields are 0 in the
 * descriptors; what they do carry is the name, the flags and a pointer to the reference variable.
 * The constructor passes the module record to pym_resolve_module and can be called directly by a
 * unit that needs kal first.
 */
#include "kal-r.h"
/* The empty braces go with a count of 0; the list still exists as an object so that selectors can
   always point at one. */
struct pymd_selector_args _atd_kal_ = {0, {}};
struct pymd_selector_args _atd_kal_r = {1, {PYM_TE_REFERENCE}};
struct pymd_selector_args _atd_kal_i = {1, {PYM_TE_INT}};
/* The two list pointers are not interchangeable: i_class_r below has the same lists in the
   opposite order. */
struct pymd_selector _sd_kal_v_load_r =
 {0, {"v_load_r", 8}, &_atd_kal_r, &_atd_kal_};
struct pymd_selector _sd_kal_i_class_r =
 {0, {"i_class_r", 9}, &_atd_kal_, &_atd_kal_r};
struct pymd_selector _sd_kal_i_length_i =
 {0, {"i_length_i", 10}, &_atd_kal_, &_atd_kal_i};
/* The count 3 has to match the entries, and the array is private to this file although geo-r.c
   uses the same name. */
static struct pymd_selectors selectors = {{3, 0}, {
&_sd_kal_v_load_r,
&_sd_kal_i_class_r,
&_sd_kal_i_length_i,
}};
extern struct pymd_extension _ed_c_kal_State;
extern struct pymd_extension _ed_i_kal_State;
extern struct pymd_extension _ed_c_kal_ByteString;
extern struct pymd_extension _ed_i_kal_ByteString;
extern struct pymd_extension _ed_c_kal_All;
extern struct pymd_extension _ed_i_kal_All;
extern struct pymd_extension _ed_c_kal_Condition;
extern struct pymd_extension _ed_i_kal_Condition;
extern struct pymd_extension _ed_c_kal_ConditionClass;
extern struct pymd_extension _ed_i_kal_ConditionClass;
/* Without an initializer at file scope these flags start as 0. */
kal_byte c_kal_Runtime_preconditions_enabled;
kal_byte c_kal_Runtime_postconditions_enabled;
extern struct pymd_extension _ed_c_kal_Runtime;
extern struct pymd_extension _ed_i_kal_Runtime;
/* Top's metaclass is announced this early so that its address is available before its initialized
   definition further down. */
struct c_kal_State *_mr_m__builtin__Top;
struct c_kal_State _md_m__builtin__Top;
struct c_kal_State *_mr_m_kal_State;
struct c_kal_State _md_m_kal_State;
struct c_kal_State *_mr_c_kal_State;
/* The descriptor is itself an object: class pointer and collector word come first, then the class
   info. Its last non-zero field points back to the variable _mr_c_kal_State, not to the
   descriptor, so whoever holds the descriptor can find and change the reference that code goes
   through. */
struct c_kal_State _md_c_kal_State =
{
{&_md_m_kal_State, KGC_ASI_CLASS_P,
{0, 0,
0,
{"State", 5},
0,
0,
0,
(struct pym_class **) &_mr_c_kal_State,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_kal_State *_mr_c_kal_State = &_md_c_kal_State;
/* This is the root of the metaclass chain: its class pointer refers to itself. The other
   metaclasses in this unit point here, so following class pointers from an object goes from
   instance to class to metaclass and then stays on this one. */
struct c_kal_State _md_m_kal_State = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"State", 5},
0,
0
, 0,
(struct pym_class **) &_mr_m_kal_State,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_State = &_md_m_kal_State;
struct c__builtin__Top *_mr_c__builtin__Top;
/* Top and Any have full descriptors like the other classes but are left out of pymd_metas_kal
   below. */
struct c__builtin__Top _md_c__builtin__Top =
{
{&_md_m__builtin__Top, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Top", 3},
0,
0,
0,
(struct pym_class **) &_mr_c__builtin__Top,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c__builtin__Top *_mr_c__builtin__Top = &_md_c__builtin__Top;
struct c_kal_State _md_m__builtin__Top = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Top", 3},
0,
0
, 0,
(struct pym_class **) &_mr_m__builtin__Top,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m__builtin__Top = &_md_m__builtin__Top;
struct c_kal_State *_mr_m__builtin__Any;
struct c_kal_State _md_m__builtin__Any;
struct c__builtin__Any *_mr_c__builtin__Any;
struct c__builtin__Any _md_c__builtin__Any =
{
{&_md_m__builtin__Any, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Any", 3},
0,
0,
0,
(struct pym_class **) &_mr_c__builtin__Any,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c__builtin__Any *_mr_c__builtin__Any = &_md_c__builtin__Any;
struct c_kal_State _md_m__builtin__Any = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Any", 3},
0,
0
, 0,
(struct pym_class **) &_mr_m__builtin__Any,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m__builtin__Any = &_md_m__builtin__Any;
struct c_kal_State *_mr_m_kal_ByteString;
struct c_kal_State _md_m_kal_ByteString;
struct c_kal_ByteString *_mr_c_kal_ByteString;
/* The explicit mark flag belongs to the class whose instances carry an untyped bytes pointer; the
   other kal classes have 0 in this place. */
struct c_kal_ByteString _md_c_kal_ByteString =
{
{&_md_m_kal_ByteString, KGC_ASI_CLASS_P,
{0, 0,
0,
{"ByteString", 10},
0,
0,
KGC_ASI_EXPLICIT_MARK_P,
(struct pym_class **) &_mr_c_kal_ByteString,
0,
0,
0,
0,
0,
0,
0
}},

};
/* Code refers to classes through this variable instead of the descriptor, which leaves room to
   redirect it at run time. */
struct c_kal_ByteString *_mr_c_kal_ByteString = &_md_c_kal_ByteString;
struct c_kal_State _md_m_kal_ByteString = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"ByteString", 10},
0,
0
, 0,
(struct pym_class **) &_mr_m_kal_ByteString,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_ByteString = &_md_m_kal_ByteString;
struct c_kal_State *_mr_m_kal_All;
struct c_kal_State _md_m_kal_All;
struct c_kal_All *_mr_c_kal_All;
struct c_kal_All _md_c_kal_All =
{
{&_md_m_kal_All, KGC_ASI_CLASS_P,
{0, 0,
0,
{"All", 3},
0,
0,
0,
(struct pym_class **) &_mr_c_kal_All,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_kal_All *_mr_c_kal_All = &_md_c_kal_All;
struct c_kal_State _md_m_kal_All = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"All", 3},
0,
0
, 0,
(struct pym_class **) &_mr_m_kal_All,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_All = &_md_m_kal_All;
struct c_kal_State *_mr_m_kal_Condition;
struct c_kal_State _md_m_kal_Condition;
struct c_kal_Condition *_mr_c_kal_Condition;
struct c_kal_Condition _md_c_kal_Condition =
{
{&_md_m_kal_Condition, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Condition", 9},
0,
0,
0,
(struct pym_class **) &_mr_c_kal_Condition,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_kal_Condition *_mr_c_kal_Condition = &_md_c_kal_Condition;
struct c_kal_State _md_m_kal_Condition = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Condition", 9},
0,
0
, 0,
(struct pym_class **) &_mr_m_kal_Condition,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_Condition = &_md_m_kal_Condition;
struct c_kal_State *_mr_m_kal_ConditionClass;
struct c_kal_State _md_m_kal_ConditionClass;
struct c_kal_ConditionClass *_mr_c_kal_ConditionClass;
/* The name length counts the characters of the text, 14 for ConditionClass; a wrong number would
   cut or overrun the name. */
struct c_kal_ConditionClass _md_c_kal_ConditionClass =
{
{&_md_m_kal_ConditionClass, KGC_ASI_CLASS_P,
{0, 0,
0,
{"ConditionClass", 14},
0,
0,
0,
(struct pym_class **) &_mr_c_kal_ConditionClass,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_kal_ConditionClass *_mr_c_kal_ConditionClass = &_md_c_kal_ConditionClass;
struct c_kal_State _md_m_kal_ConditionClass = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"ConditionClass", 14},
0,
0
, 0,
(struct pym_class **) &_mr_m_kal_ConditionClass,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_ConditionClass = &_md_m_kal_ConditionClass;
struct c_kal_State *_mr_m_kal_Runtime;
struct c_kal_State _md_m_kal_Runtime;
struct c_kal_Runtime *_mr_c_kal_Runtime;
/* Runtime has no instance data; its two flags are ordinary globals with the class name as prefix. */
struct c_kal_Runtime _md_c_kal_Runtime =
{
{&_md_m_kal_Runtime, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Runtime", 7},
0,
0,
0,
(struct pym_class **) &_mr_c_kal_Runtime,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_kal_Runtime *_mr_c_kal_Runtime = &_md_c_kal_Runtime;
struct c_kal_State _md_m_kal_Runtime = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Runtime", 7},
0,
0
, 0,
(struct pym_class **) &_mr_m_kal_Runtime,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_Runtime = &_md_m_kal_Runtime;

/* Each kal class contributes two extensions here, one for its class side (_ed_c_) and one for its
   instance side (_ed_i_), which gives 12 for six classes. */
static struct pymd_extension *pymd_extensions_kal[] = {
&_ed_c_kal_State,
&_ed_i_kal_State,
&_ed_c_kal_ByteString,
&_ed_i_kal_ByteString,
&_ed_c_kal_All,
&_ed_i_kal_All,
&_ed_c_kal_Condition,
&_ed_i_kal_Condition,
&_ed_c_kal_ConditionClass,
&_ed_i_kal_ConditionClass,
&_ed_c_kal_Runtime,
&_ed_i_kal_Runtime,
};

/* The cast is needed because each class descriptor has its own struct type, while the array holds
   generic class pointers. */
static struct pym_class *pymd_metas_kal[] = {
(void *) &_md_c_kal_State,
(void *) &_md_c_kal_Runtime,
(void *) &_md_c_kal_Condition,
(void *) &_md_c_kal_ConditionClass,
(void *) &_md_c_kal_ByteString,
(void *) &_md_c_kal_All
};

/* 12 and 6 are the lengths of the two arrays above and must be kept in step with them. */
static struct pymd_unit _ud_kal = {
{"kal", 3},
pymd_extensions_kal, 12,
pymd_metas_kal, 6
};

static struct pymd_unit *pymd_units[] = {
&_ud_kal
};

/* Only the unit list, its count and the selectors are supplied; the remaining table and count
   pairs are empty. */
struct pymd_module pym_module_info_kal = {
pymd_units,
1,
&selectors,
0, 0,
0, 0,
0, 0,
0, 0,
0, 0
};

/* The constructor attribute of GCC and Clang runs the function before main. It stays an external
   function so that geo-r.c can also call it to force the order. */
void pym_register_unit_kal (void) __attribute__ ((constructor));

void
pym_register_unit_kal (void)
{
  /* Whichever call comes first does the work. A later one, by a dependent unit or by the startup
     code, finds the flag set and returns, so the module is resolved once. */
  static char initialized = 0;
  if (initialized)
    return;
  initialized = 1;
  pym_resolve_module (&pym_module_info_kal);
}

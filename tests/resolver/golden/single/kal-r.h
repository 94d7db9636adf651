/*
 * Declares the base object layouts that the geo and prog headers build on, along with kal's
 * descriptors and selectors. An instance begins with a class pointer and a collector word, and a
 * class is an object with the same two fields followed by its class info. Class-side structs of
 * the kal classes therefore all hold the class form of State, and instance structs hold the short
 * form when they have data. Typedefs come first, since the structs refer to one another by
 * pointer.
 */
#ifndef __include_kal_resolved
#define __include_kal_resolved
#ifndef CURRENT_UNIT
/* Takes effect only when no including header has named its unit yet; through geo-r.h or prog-r.h
   the name is already set. */
#define CURRENT_UNIT kal
#endif
#include <kal/pym.h>
extern struct pymd_selector_args _atd_kal_;
extern struct pymd_selector_args _atd_kal_r;
extern struct pymd_selector_args _atd_kal_i;
extern struct pymd_selector _sd_kal_v_load_r;
extern struct pymd_selector _sd_kal_i_class_r;
extern struct pymd_selector _sd_kal_i_length_i;
/* Both the pointer type and the struct tag use this name, so leaving out the word struct changes
   an object into a pointer to it. */
typedef struct i__builtin__Top *i__builtin__Top;
typedef struct c__builtin__Top *c__builtin__Top;
typedef struct i__builtin__Any *i__builtin__Any;
typedef struct c__builtin__Any *c__builtin__Any;
typedef struct i_kal_State *i_kal_State;
typedef struct c_kal_State *c_kal_State;
typedef struct i_kal_ByteString *i_kal_ByteString;
typedef struct c_kal_ByteString *c_kal_ByteString;
typedef struct i_kal_All *i_kal_All;
typedef struct c_kal_All *c_kal_All;
typedef struct i_kal_Condition *i_kal_Condition;
typedef struct c_kal_Condition *c_kal_Condition;
typedef struct i_kal_ConditionClass *i_kal_ConditionClass;
typedef struct c_kal_ConditionClass *c_kal_ConditionClass;
typedef struct i_kal_Runtime *i_kal_Runtime;
typedef struct c_kal_Runtime *c_kal_Runtime;
extern unsigned int _ei_i__builtin__Top;
/* Top has no fields at all, so a Top reference says nothing about the layout of the object behind
   it. */
struct i__builtin__Top
{
};

extern struct i__builtin__Top *_mr_i__builtin__Top;
extern unsigned int _ei_c__builtin__Top;
extern unsigned int _ei_c_kal_State;
/* Must stand before struct c__builtin__Top and the later class structs, which embed it by value
   and need its full size. isa has the pointer typedef as its type, which is why State can refer to
   itself here. */
struct _es_c_kal_State { c_kal_State isa; kal_int gc; struct pym_class_info info; };
/* The member has the same spelling as the typedef and the tag; members live in a name space of
   their own. */
struct c_kal_State
{
struct _es_c_kal_State c_kal_State;
};

/* _mr_c_ names the class, _mr_m_ its metaclass. Metaclasses share the type struct c_kal_State
   whatever class they belong to. */
extern struct c_kal_State *_mr_c_kal_State;
extern struct c_kal_State *_mr_m_kal_State;
extern struct c_kal_State _md_c_kal_State;
extern struct c_kal_State _md_m_kal_State;
/* Although the instance side of Top is empty, its class side is a complete class object. */
struct c__builtin__Top
{
struct _es_c_kal_State c_kal_State;
};

extern struct c__builtin__Top *_mr_c__builtin__Top;
extern struct c_kal_State *_mr_m__builtin__Top;
extern struct c__builtin__Top _md_c__builtin__Top;
extern struct c_kal_State _md_m__builtin__Top;
extern unsigned int _ei_i__builtin__Any;
struct i__builtin__Any
{
};

extern struct i__builtin__Any *_mr_i__builtin__Any;
extern unsigned int _ei_c__builtin__Any;
struct c__builtin__Any
{
struct _es_c_kal_State c_kal_State;
};

extern struct c__builtin__Any *_mr_c__builtin__Any;
extern struct c_kal_State *_mr_m__builtin__Any;
extern struct c__builtin__Any _md_c__builtin__Any;
extern struct c_kal_State _md_m__builtin__Any;
extern unsigned int _ei_i_kal_State;
/* isa and gc match the first two fields of _es_c_kal_State in type and order, so a class object
   can be inspected as if it were an instance. Changing one struct without the other breaks that. */
struct _es_i_kal_State { c_kal_State isa; kal_int gc; };
struct i_kal_State
{
struct _es_i_kal_State i_kal_State;
};

extern struct i_kal_State *_mr_i_kal_State;
extern unsigned int _ei_i_kal_ByteString;
/* length stands before bytes. Static strings are initialized by position, as in {5, "shape"}, so
   swapping the fields would break those initializers. */
struct _es_i_kal_ByteString { kal_int length; void *bytes; };
struct i_kal_ByteString
{
struct _es_i_kal_State i_kal_State;
struct _es_i_kal_ByteString i_kal_ByteString;
};

extern struct i_kal_ByteString *_mr_i_kal_ByteString;
extern unsigned int _ei_c_kal_ByteString;
struct c_kal_ByteString
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_kal_ByteString *_mr_c_kal_ByteString;
extern struct c_kal_State *_mr_m_kal_ByteString;
extern struct c_kal_ByteString _md_c_kal_ByteString;
extern struct c_kal_State _md_m_kal_ByteString;
extern unsigned int _ei_i_kal_All;
struct i_kal_All
{
};

extern struct i_kal_All *_mr_i_kal_All;
extern unsigned int _ei_c_kal_All;
struct c_kal_All
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_kal_All *_mr_c_kal_All;
extern struct c_kal_State *_mr_m_kal_All;
extern struct c_kal_All _md_c_kal_All;
extern struct c_kal_State _md_m_kal_All;
extern unsigned int _ei_i_kal_Condition;
/* Condition and ConditionClass add no fields of their own; their instances are the bare State
   part. */
struct i_kal_Condition
{
struct _es_i_kal_State i_kal_State;
};

extern struct i_kal_Condition *_mr_i_kal_Condition;
extern unsigned int _ei_c_kal_Condition;
struct c_kal_Condition
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_kal_Condition *_mr_c_kal_Condition;
extern struct c_kal_State *_mr_m_kal_Condition;
extern struct c_kal_Condition _md_c_kal_Condition;
extern struct c_kal_State _md_m_kal_Condition;
extern unsigned int _ei_i_kal_ConditionClass;
struct i_kal_ConditionClass
{
struct _es_i_kal_State i_kal_State;
};

extern struct i_kal_ConditionClass *_mr_i_kal_ConditionClass;
extern unsigned int _ei_c_kal_ConditionClass;
struct c_kal_ConditionClass
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_kal_ConditionClass *_mr_c_kal_ConditionClass;
extern struct c_kal_State *_mr_m_kal_ConditionClass;
extern struct c_kal_ConditionClass _md_c_kal_ConditionClass;
extern struct c_kal_State _md_m_kal_ConditionClass;
extern unsigned int _ei_i_kal_Runtime;
struct i_kal_Runtime
{
};

extern struct i_kal_Runtime *_mr_i_kal_Runtime;
/* These belong to the class as a whole, so they are plain globals and not part of struct
   c_kal_Runtime. */
extern kal_byte c_kal_Runtime_preconditions_enabled;
extern kal_byte c_kal_Runtime_postconditions_enabled;
extern unsigned int _ei_c_kal_Runtime;
struct c_kal_Runtime
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_kal_Runtime *_mr_c_kal_Runtime;
extern struct c_kal_State *_mr_m_kal_Runtime;
extern struct c_kal_Runtime _md_c_kal_Runtime;
extern struct c_kal_State _md_m_kal_Runtime;
#endif

/*
 * Declares the selectors, object layouts and class objects shared by C sources built on the kal
 * runtime's pym.h. Each class has an i_ struct for its instances and a c_ struct for its class
 * object, both assembled from _es_ fragments that hold the fields one class adds. Fragments are
 * placed from the root class downwards, so code reaches an inherited field through the member
 * named after the class that introduced it. Pointer typedefs come before the structs because the
 * fragments already use them. Storage for the variables is defined elsewhere; here they are
 * extern.
 */
#ifndef __include_prog_resolved
#define __include_prog_resolved
#include <kal/pym.h>
extern struct pymd_selector_args _atd_;
extern struct pymd_selector_args _atd_r;
extern struct pymd_selector_args _atd_i;
extern struct pymd_selector _sd_v_load_r;
extern struct pymd_selector _sd_i_class_r;
extern struct pymd_selector _sd_i_length_i;
extern struct pymd_selector _sd_i_tag_i;
extern struct pymd_selector _sd_i_main_r;
extern struct pymd_selector _sd_x_area_i;
extern struct pymd_selector _sd_i_area_i;
extern struct pymd_selector _sd_i_count_i;
extern struct pymd_selector _sd_i_first_i;
extern struct pymd_selector _sd_i_second_i;
extern struct pymd_selector _sd_i_third_i;
extern struct pymd_selector _sd_i_speed_i;
extern struct pymd_selector _sd_i_perimeter_i;
extern struct pymd_selector _sd_i_corner_r;
extern struct pymd_selector _sd_i_sides_i;
extern struct pymd_selector _sd_i_describe_r;
extern struct pymd_selector _sd_i_name_r;
extern struct pymd_selector _sd_i_color_i;
/* Each typedef names a pointer, while the struct tag of the same spelling names the object itself.
   A declaration with i_kal_State is thus a reference, and sizeof on it gives a pointer's size. The
   typedefs also introduce the tags at file scope before the structs are complete. */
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
typedef struct i_geo_Shape *i_geo_Shape;
typedef struct c_geo_Shape *c_geo_Shape;
typedef struct i_geo_Square *i_geo_Square;
typedef struct c_geo_Square *c_geo_Square;
typedef struct i_geo_Named *i_geo_Named;
typedef struct c_geo_Named *c_geo_Named;
typedef struct i_geo_Colored *i_geo_Colored;
typedef struct c_geo_Colored *c_geo_Colored;
typedef struct i_geo_Printable *i_geo_Printable;
typedef struct c_geo_Printable *c_geo_Printable;
typedef struct i_prog_Label *i_prog_Label;
typedef struct c_prog_Label *c_prog_Label;
typedef struct i_prog_FastSquare *i_prog_FastSquare;
typedef struct c_prog_FastSquare *c_prog_FastSquare;
typedef struct i_prog_Main *i_prog_Main;
typedef struct c_prog_Main *c_prog_Main;
extern unsigned int _ei_i__builtin__Top;
/* A struct without members is a GNU C extension, with size 0 in C. The class has no instance
   fields, not even the isa header. */
struct i__builtin__Top
{
};

extern struct i__builtin__Top *_mr_i__builtin__Top;
extern unsigned int _ei_c__builtin__Top;
extern unsigned int _ei_c_kal_State;
/* Header of every class object declared here. It begins with isa and gc in the same order as
   _es_i_kal_State, so a class object can be examined as an instance as well; info then follows. */
struct _es_c_kal_State { c_kal_State isa; kal_int gc; struct pym_class_info info; };
struct c_kal_State
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_kal_State *_mr_c_kal_State;
extern struct c_kal_State *_mr_m_kal_State;
extern struct c_kal_State _md_c_kal_State;
extern struct c_kal_State _md_m_kal_State;
/* The c_ structs have this same single member, so pointers to class objects can be cast between
   class types. Class variables are not stored in them but declared as separate globals. */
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
/* Object header: the class pointer and the gc word. Instance structs that include it have it
   first, so their address is also the address of the header. */
struct _es_i_kal_State { c_kal_State isa; kal_int gc; };
struct i_kal_State
{
struct _es_i_kal_State i_kal_State;
};

extern struct i_kal_State *_mr_i_kal_State;
extern unsigned int _ei_i_kal_ByteString;
struct _es_i_kal_ByteString { kal_int length; void *bytes; };
/* The static string constants are initialised by position against this layout: isa, gc, length,
   bytes. Reordering either fragment would silently break them. */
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
/* Empty like Top and Any, so a pointer to it says nothing about where an object's fields are. */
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
/* Adds no fragment of its own; its instances are just the State header, as are those of Condition. */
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
/* Global to the program rather than per object, so a store to either flag affects all code that
   reads it. */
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
extern unsigned int _ei_i_geo_Shape;
struct _es_i_geo_Shape { kal_int size; };
/* Square and FastSquare begin with these same two fragments, so size stays at the same offset and
   a pointer to either can be read as a Shape. */
struct i_geo_Shape
{
struct _es_i_kal_State i_kal_State;
struct _es_i_geo_Shape i_geo_Shape;
};

extern struct i_geo_Shape *_mr_i_geo_Shape;
extern unsigned int _ei_c_geo_Shape;
struct c_geo_Shape
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_geo_Shape *_mr_c_geo_Shape;
extern struct c_kal_State *_mr_m_geo_Shape;
extern struct c_geo_Shape _md_c_geo_Shape;
extern struct c_kal_State _md_m_geo_Shape;
#define i_geo_Square_Corners 4
/* 10000000000 does not fit in 32 bits, whose unsigned maximum is 4294967295, so the LL suffix
   makes the constant long long. */
#define i_geo_Square_Big 10000000000LL
extern unsigned int _ei_i_geo_Square;
/* twin can refer to struct i_geo_Square before its definition because only a pointer is stored. */
struct _es_i_geo_Square { kal_int corners; struct i_geo_Square *twin; };
extern unsigned int _ei_i_prog_FastSquare;
struct _es_i_prog_FastSquare { kal_int speed; };
/* Defined ahead of Square, with the fragments ordered from State down to the speed field that
   FastSquare adds. */
struct i_prog_FastSquare
{
struct _es_i_kal_State i_kal_State;
struct _es_i_geo_Shape i_geo_Shape;
struct _es_i_geo_Square i_geo_Square;
struct _es_i_prog_FastSquare i_prog_FastSquare;
};

extern struct i_prog_FastSquare *_mr_i_prog_FastSquare;
/* Square includes the FastSquare fragment even though it is the parent. FastSquare poses as
   Square, so an object allocated as a Square must have room for speed. The two structs therefore
   need the same fragments in the same order; a field added to FastSquare has to appear here
   through the shared fragment. */
struct i_geo_Square
{
struct _es_i_kal_State i_kal_State;
struct _es_i_geo_Shape i_geo_Shape;
struct _es_i_geo_Square i_geo_Square;
struct _es_i_prog_FastSquare i_prog_FastSquare;
};

extern struct i_geo_Square *_mr_i_geo_Square;
extern unsigned int _ei_c_geo_Square;
extern unsigned int _ei_c_prog_FastSquare;
struct c_prog_FastSquare
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_prog_FastSquare *_mr_c_prog_FastSquare;
extern struct c_kal_State *_mr_m_prog_FastSquare;
extern struct c_prog_FastSquare _md_c_prog_FastSquare;
extern struct c_kal_State _md_m_prog_FastSquare;
struct c_geo_Square
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_geo_Square *_mr_c_geo_Square;
extern struct c_kal_State *_mr_m_geo_Square;
extern struct c_geo_Square _md_c_geo_Square;
extern struct c_kal_State _md_m_geo_Square;
extern unsigned int _ei_i_geo_Named;
/* The name is an untyped pointer, so the compiler checks neither what is stored nor how it is
   read. */
struct _es_i_geo_Named { void *name; };
struct i_geo_Named
{
struct _es_i_kal_State i_kal_State;
struct _es_i_geo_Named i_geo_Named;
};

extern struct i_geo_Named *_mr_i_geo_Named;
extern unsigned int _ei_c_geo_Named;
struct c_geo_Named
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_geo_Named *_mr_c_geo_Named;
extern struct c_kal_State *_mr_m_geo_Named;
extern struct c_geo_Named _md_c_geo_Named;
extern struct c_kal_State _md_m_geo_Named;
extern unsigned int _ei_i_geo_Colored;
struct _es_i_geo_Colored { kal_int color; };
/* In a plain Colored object, color comes right after the State header. That does not hold in
   Label, where Named's fragment sits between them. */
struct i_geo_Colored
{
struct _es_i_kal_State i_kal_State;
struct _es_i_geo_Colored i_geo_Colored;
};

extern struct i_geo_Colored *_mr_i_geo_Colored;
extern unsigned int _ei_c_geo_Colored;
struct c_geo_Colored
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_geo_Colored *_mr_c_geo_Colored;
extern struct c_kal_State *_mr_m_geo_Colored;
extern struct c_geo_Colored _md_c_geo_Colored;
extern struct c_kal_State _md_m_geo_Colored;
extern unsigned int _ei_i_geo_Printable;
/* Has no fields to place, so a class can take on Printable without any change to its instance
   layout. */
struct i_geo_Printable
{
};

extern struct i_geo_Printable *_mr_i_geo_Printable;
extern unsigned int _ei_c_geo_Printable;
struct c_geo_Printable
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_geo_Printable *_mr_c_geo_Printable;
extern struct c_kal_State *_mr_m_geo_Printable;
extern struct c_geo_Printable _md_c_geo_Printable;
extern struct c_kal_State _md_m_geo_Printable;
extern unsigned int _ei_i_prog_Label;
/* Combines Named and Colored and adds nothing. A Label pointer can be read as a Named, whose
   fragments form its start, but not as a Colored: color lies behind name here, so Colored's offset
   would hit the name pointer. Use i_geo_Colored.color instead. */
struct i_prog_Label
{
struct _es_i_kal_State i_kal_State;
struct _es_i_geo_Named i_geo_Named;
struct _es_i_geo_Colored i_geo_Colored;
};

extern struct i_prog_Label *_mr_i_prog_Label;
extern unsigned int _ei_c_prog_Label;
struct c_prog_Label
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_prog_Label *_mr_c_prog_Label;
extern struct c_kal_State *_mr_m_prog_Label;
extern struct c_prog_Label _md_c_prog_Label;
extern struct c_kal_State _md_m_prog_Label;
extern unsigned int _ei_i_prog_Main;
/* count exists once per Main object, in contrast to loads below, which is a single global for the
   class. */
struct _es_i_prog_Main { kal_int count; };
struct i_prog_Main
{
struct _es_i_kal_State i_kal_State;
struct _es_i_prog_Main i_prog_Main;
};

extern struct i_prog_Main *_mr_i_prog_Main;
extern kal_int c_prog_Main_loads;
/* The _zso_ variables are declared int and accompany class variables of Main; code needing them
   must use these ints, since no variables named c_prog_Main_current, ratio or flag are declared
   here. */
extern int _zso_c_prog_Main_current;
extern int _zso_c_prog_Main_ratio;
extern void * c_prog_Main_buffer;
extern int _zso_c_prog_Main_flag;
extern unsigned int _ei_c_prog_Main;
struct c_prog_Main
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_prog_Main *_mr_c_prog_Main;
extern struct c_kal_State *_mr_m_prog_Main;
extern struct c_prog_Main _md_c_prog_Main;
extern struct c_kal_State _md_m_prog_Main;
#endif

/*
 * Metadata for a complete program made of the units kal, geo and prog: selectors, string
 * constants, class and metaclass descriptors, and the root record pym_main_module_info. The
 * descriptors refer to one another by address, and the tables near the end gather them per unit
 * with explicit counts. No function is defined here; the root record instead names an entry
 * selector and class. Classes are also reachable through the _mr_ pointer variables, whose
 * addresses are stored in descriptors and tables. The posers table and the super reference
 * together describe FastSquare standing in for Square.
 */
#include "prog-r.h"
/* Type lists shared by the selectors: a count followed by that many type codes. The empty inner
   braces for count 0 are a GNU C extension that standard C adopted only in C23. */
struct pymd_selector_args _atd_ = {0, {}};
struct pymd_selector_args _atd_r = {1, {PYM_TE_REFERENCE}};
struct pymd_selector_args _atd_i = {1, {PYM_TE_INT}};
/* v_load_r and i_main_r put the one-reference list in the first slot and the empty list in the
   second; the other selectors have the empty list first. The number beside the name is its length
   without the terminating NUL, here 1+1+4+1+1 = 8. */
struct pymd_selector _sd_v_load_r =
 {0, {"v_load_r", 8}, &_atd_r, &_atd_};
/* Ends in _r like v_load_r, yet the reference list is in the second slot, so the suffix alone does
   not tell which side carries the reference. */
struct pymd_selector _sd_i_class_r =
 {0, {"i_class_r", 9}, &_atd_, &_atd_r};
struct pymd_selector _sd_i_length_i =
 {0, {"i_length_i", 10}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_tag_i =
 {0, {"i_tag_i", 7}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_main_r =
 {0, {"i_main_r", 8}, &_atd_r, &_atd_};
/* Uses the same two type lists as i_area_i, the selector it is paired with in dynamic_selectors; a
   change to one signature has to be made to both. */
struct pymd_selector _sd_x_area_i =
 {0, {"x_area_i", 8}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_area_i =
 {0, {"i_area_i", 8}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_count_i =
 {0, {"i_count_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_first_i =
 {0, {"i_first_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_second_i =
 {0, {"i_second_i", 10}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_third_i =
 {0, {"i_third_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_speed_i =
 {0, {"i_speed_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_perimeter_i =
 {0, {"i_perimeter_i", 13}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_corner_r =
 {0, {"i_corner_r", 10}, &_atd_, &_atd_r};
struct pymd_selector _sd_i_sides_i =
 {0, {"i_sides_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_describe_r =
 {0, {"i_describe_r", 12}, &_atd_, &_atd_r};
struct pymd_selector _sd_i_name_r =
 {0, {"i_name_r", 8}, &_atd_, &_atd_r};
struct pymd_selector _sd_i_color_i =
 {0, {"i_color_i", 9}, &_atd_, &_atd_i};
/* The count 18 has to agree with the pointers below. Both x_area_i and i_area_i keep an entry,
   although one is mapped to the other. */
static struct pymd_selectors selectors = {{18, 0}, {
&_sd_v_load_r,
&_sd_i_class_r,
&_sd_i_length_i,
&_sd_i_tag_i,
&_sd_i_main_r,
&_sd_x_area_i,
&_sd_i_area_i,
&_sd_i_count_i,
&_sd_i_first_i,
&_sd_i_second_i,
&_sd_i_third_i,
&_sd_i_speed_i,
&_sd_i_perimeter_i,
&_sd_i_corner_r,
&_sd_i_sides_i,
&_sd_i_describe_r,
&_sd_i_name_r,
&_sd_i_color_i,
}};
/* A string object built at compile time: the first braces fill its class pointer and gc word,
   which no allocator will set for a static object, and the second its length and bytes. The cast
   of the class address fits because struct c_kal_ByteString starts with the same _es_c_kal_State
   part as struct c_kal_State. */
static struct i_kal_ByteString _dst_Main_shape = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {5, (void *) "shape"}};
static struct i_kal_ByteString _dst_Printable_name = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {9, (void *) "printable"}};
static struct i_kal_ByteString _dst_Main_hi = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {9, (void *) "say \"hi\"\\"}};
struct i_kal_ByteString *_cst_Main_shape = &_dst_Main_shape;
struct i_kal_ByteString *_cst_Main_hi = &_dst_Main_hi;
/* Equal literals share one object: the Main, Square and Shape constants point at _dst_Main_shape.
   They therefore compare equal as pointers, and a change to that object would show through all
   three names. */
struct i_kal_ByteString *_cst_Square_name = &_dst_Main_shape;
struct i_kal_ByteString *_cst_Shape_name = &_dst_Main_shape;
struct i_kal_ByteString *_cst_Printable_name = &_dst_Printable_name;

/* The entry count is kept apart from the table, as the 1 after dynamic_selectors in the module
   record, so a new row needs that number raised too. */
static struct pymd_selector_map dynamic_selectors[] = {
{&_sd_x_area_i, &_sd_i_area_i},
};
/* The instance side of Top is attached to its class descriptor, while the _ed_c_ record below is
   attached to the metaclass. Both are otherwise empty, since Top contributes no members. */
struct pymd_extension _ed_i__builtin__Top = {
(void *) &_md_c__builtin__Top,
0,
0,
{0, 0},
0,
0,
0,
0,
0,
0,
0,
{
}};
extern struct pymd_extension _ed_c_kal_State;
struct pymd_extension _ed_c__builtin__Top = {
(void *) &_md_m__builtin__Top,
0,
0,
{0, 0},
0,
0,
0,
0,
0,
0,
0,
{
}};
extern struct pymd_extension _ed_i_kal_State;
extern struct pymd_extension _ed_c_kal_ByteString;
extern struct pymd_extension _ed_i_kal_ByteString;
extern struct pymd_extension _ed_c_kal_All;
extern struct pymd_extension _ed_i_kal_All;
extern struct pymd_extension _ed_c_kal_Condition;
extern struct pymd_extension _ed_i_kal_Condition;
extern struct pymd_extension _ed_c_kal_ConditionClass;
extern struct pymd_extension _ed_i_kal_ConditionClass;
/* Without an initialiser C starts both flags at zero, so they read as off until something stores
   another value. */
kal_byte c_kal_Runtime_preconditions_enabled;
kal_byte c_kal_Runtime_postconditions_enabled;
extern struct pymd_extension _ed_c_kal_Runtime;
extern struct pymd_extension _ed_i_kal_Runtime;
extern struct pymd_extension _ed_c_geo_Shape;
extern struct pymd_extension _ed_i_geo_Printable;
extern struct pymd_extension _ed_i_geo_Shape;
extern struct pymd_extension _ed_c_geo_Square;
extern struct pymd_extension _ed_i_geo_Square;
extern struct pymd_extension _ed_c_geo_Named;
extern struct pymd_extension _ed_i_geo_Named;
extern struct pymd_extension _ed_c_geo_Colored;
extern struct pymd_extension _ed_i_geo_Colored;
extern struct pymd_extension _ed_c_geo_Printable;
extern struct pymd_extension _ed_c_prog_Label;
extern struct pymd_extension _ed_i_prog_Label;
extern struct pymd_extension _ed_c_prog_FastSquare;
extern struct pymd_extension _ed_i_prog_FastSquare;
/* Class-level variables of Main are plain globals, not members of struct c_prog_Main. loads and
   buffer start as zero and null through static storage, while the three _zso_ ints carry explicit
   values 0, 8 and 16. */
kal_int c_prog_Main_loads;
int _zso_c_prog_Main_current = 0;
int _zso_c_prog_Main_ratio = 8;
void * c_prog_Main_buffer;
int _zso_c_prog_Main_flag = 16;
extern struct pymd_extension _ed_c_prog_Main;
extern struct pymd_extension _ed_i_prog_Main;
struct pymd_extension _ed_i__builtin__Any = {
(void *) &_md_c__builtin__Any,
0,
0,
{0, 0},
0,
0,
0,
0,
0,
0,
0,
{
}};
struct pymd_extension _ed_c__builtin__Any = {
(void *) &_md_m__builtin__Any,
0,
0,
{0, 0},
0,
0,
0,
0,
0,
0,
0,
{
}};
/* These uninitialised lines are tentative definitions, completed by the initialised ones that
   follow. Descriptors form cycles, such as a class holding the address of the _mr_ variable that
   points back to it, so names have to be known before their initialisers appear. */
struct c_kal_State *_mr_m__builtin__Top;
struct c_kal_State _md_m__builtin__Top;
struct c_kal_State *_mr_m_kal_State;
struct c_kal_State _md_m_kal_State;
struct c_kal_State *_mr_c_kal_State;
/* Pattern for the class descriptors below: the isa pointer names the class's own metaclass, the gc
   word marks it as a class, and the info part holds the name with its length, the mark flags and
   the address of the class's _mr_ variable. Storing that address rather than the class itself lets
   code holding the descriptor find and update the reference. */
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
/* The metaclass of State is its own isa, which ends the chain: State leads to _md_m_kal_State,
   which leads to itself. Metaclass records differ from class records in the gc word and in the 1
   in the third info slot, where classes have 0. The name is the same in both, so it cannot tell
   them apart. */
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
/* The isa of a metaclass is State's metaclass, whichever class it belongs to. From Top the path is
   _md_m__builtin__Top, then _md_m_kal_State, which repeats. */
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
/* Like Top, Any has full descriptors and extension records here but is not listed in the kal, geo
   or prog tables. */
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
/* KGC_ASI_EXPLICIT_MARK_P is set for ByteString, Named and Label, the classes whose instance
   structs contain an untyped void pointer. Square also holds a pointer, twin, but a typed one, and
   its flag slot is 0. */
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
/* The instance struct of All is empty, yet its class object is complete, because class objects
   carry the same header whatever their instances hold. */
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
/* Despite the name this is an ordinary class with its own metaclass. It is not the metaclass of
   Condition, whose isa is _md_m_kal_Condition. */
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
/* The two condition flags belong to this class but live in separate globals, so the descriptor has
   no reference to them. */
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
struct c_kal_State *_mr_m_geo_Shape;
struct c_kal_State _md_m_geo_Shape;
struct c_geo_Shape *_mr_c_geo_Shape;
struct c_geo_Shape _md_c_geo_Shape =
{
{&_md_m_geo_Shape, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Shape", 5},
0,
0,
0,
(struct pym_class **) &_mr_c_geo_Shape,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_geo_Shape *_mr_c_geo_Shape = &_md_c_geo_Shape;
struct c_kal_State _md_m_geo_Shape = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Shape", 5},
0,
0
, 0,
(struct pym_class **) &_mr_m_geo_Shape,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Shape = &_md_m_geo_Shape;
/* Square is announced here but initialised after FastSquare, whose descriptors come first. */
struct c_kal_State *_mr_m_geo_Square;
struct c_kal_State _md_m_geo_Square;
struct c_kal_State *_mr_m_prog_FastSquare;
struct c_kal_State _md_m_prog_FastSquare;
struct c_prog_FastSquare *_mr_c_prog_FastSquare;
/* FastSquare keeps a descriptor and name of its own. Nothing in this record says that it poses as
   Square; that is stated in the posers table. */
struct c_prog_FastSquare _md_c_prog_FastSquare =
{
{&_md_m_prog_FastSquare, KGC_ASI_CLASS_P,
{0, 0,
0,
{"FastSquare", 10},
0,
0,
0,
(struct pym_class **) &_mr_c_prog_FastSquare,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_prog_FastSquare *_mr_c_prog_FastSquare = &_md_c_prog_FastSquare;
struct c_kal_State _md_m_prog_FastSquare = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"FastSquare", 10},
0,
0
, 0,
(struct pym_class **) &_mr_m_prog_FastSquare,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_prog_FastSquare = &_md_m_prog_FastSquare;
struct c_geo_Square *_mr_c_geo_Square;
struct c_geo_Square _md_c_geo_Square =
{
{&_md_m_geo_Square, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Square", 6},
0,
0,
0,
(struct pym_class **) &_mr_c_geo_Square,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_geo_Square *_mr_c_geo_Square = &_md_c_geo_Square;
struct c_kal_State _md_m_geo_Square = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Square", 6},
0,
0
, 0,
(struct pym_class **) &_mr_m_geo_Square,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Square = &_md_m_geo_Square;
/* Takes the address of the embedded header in Square's real descriptor, not the value of
   _mr_c_geo_Square. Super calls made from FastSquare need the original Square: if the reference
   led to the class posing as Square, they would come back to FastSquare. */
struct _es_c_kal_State *_sr_i_prog_FastSquare_i_geo_Square = &_md_c_geo_Square.c_kal_State;
struct c_kal_State *_mr_m_geo_Named;
struct c_kal_State _md_m_geo_Named;
struct c_geo_Named *_mr_c_geo_Named;
struct c_geo_Named _md_c_geo_Named =
{
{&_md_m_geo_Named, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Named", 5},
0,
0,
KGC_ASI_EXPLICIT_MARK_P,
(struct pym_class **) &_mr_c_geo_Named,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_geo_Named *_mr_c_geo_Named = &_md_c_geo_Named;
struct c_kal_State _md_m_geo_Named = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Named", 5},
0,
0
, 0,
(struct pym_class **) &_mr_m_geo_Named,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Named = &_md_m_geo_Named;
struct c_kal_State *_mr_m_geo_Colored;
struct c_kal_State _md_m_geo_Colored;
struct c_geo_Colored *_mr_c_geo_Colored;
/* Colored instances add a single integer and no pointer, so the mark flag stays 0, unlike Named
   above. */
struct c_geo_Colored _md_c_geo_Colored =
{
{&_md_m_geo_Colored, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Colored", 7},
0,
0,
0,
(struct pym_class **) &_mr_c_geo_Colored,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_geo_Colored *_mr_c_geo_Colored = &_md_c_geo_Colored;
struct c_kal_State _md_m_geo_Colored = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Colored", 7},
0,
0
, 0,
(struct pym_class **) &_mr_m_geo_Colored,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Colored = &_md_m_geo_Colored;
struct c_kal_State *_mr_m_geo_Printable;
struct c_kal_State _md_m_geo_Printable;
struct c_geo_Printable *_mr_c_geo_Printable;
/* Printable has no instance fields, but it still gets a class, a metaclass and a place in the geo
   tables. */
struct c_geo_Printable _md_c_geo_Printable =
{
{&_md_m_geo_Printable, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Printable", 9},
0,
0,
0,
(struct pym_class **) &_mr_c_geo_Printable,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_geo_Printable *_mr_c_geo_Printable = &_md_c_geo_Printable;
struct c_kal_State _md_m_geo_Printable = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Printable", 9},
0,
0
, 0,
(struct pym_class **) &_mr_m_geo_Printable,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Printable = &_md_m_geo_Printable;
struct c_kal_State *_mr_m_prog_Label;
struct c_kal_State _md_m_prog_Label;
struct c_prog_Label *_mr_c_prog_Label;
/* The explicit mark flag is repeated here although Label adds no fields of its own: its instances
   embed Named's void pointer, and the flag is given per class. */
struct c_prog_Label _md_c_prog_Label =
{
{&_md_m_prog_Label, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Label", 5},
0,
0,
KGC_ASI_EXPLICIT_MARK_P,
(struct pym_class **) &_mr_c_prog_Label,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_prog_Label *_mr_c_prog_Label = &_md_c_prog_Label;
struct c_kal_State _md_m_prog_Label = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Label", 5},
0,
0
, 0,
(struct pym_class **) &_mr_m_prog_Label,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_prog_Label = &_md_m_prog_Label;
struct c_kal_State *_mr_m_prog_Main;
struct c_kal_State _md_m_prog_Main;
struct c_prog_Main *_mr_c_prog_Main;
struct c_prog_Main _md_c_prog_Main =
{
{&_md_m_prog_Main, KGC_ASI_CLASS_P,
{0, 0,
0,
{"Main", 4},
0,
0,
0,
(struct pym_class **) &_mr_c_prog_Main,
0,
0,
0,
0,
0,
0,
0
}},

};
struct c_prog_Main *_mr_c_prog_Main = &_md_c_prog_Main;
struct c_kal_State _md_m_prog_Main = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{0,
0,
1,
{"Main", 4},
0,
0
, 0,
(struct pym_class **) &_mr_m_prog_Main,
0,
0,
0,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_prog_Main = &_md_m_prog_Main;
/* Empty parentheses in a C declaration before C23 leave the parameters unspecified, so the
   compiler does not check arguments against this line. */
extern void c_prog_Main_load_r ();

/* Pairs the load function with the address of Main's reference variable, so the class is looked up
   when the entry is used and not fixed at compile time. */
static struct pymd_load_imp load_imps[] = {
{c_prog_Main_load_r, (void *) &_mr_c_prog_Main}
};

/* Each entry gives three variable addresses: the super reference to maintain, the class that uses
   it, and the class it is meant to reach. */
static struct pymd_super super_refs[] = {
{(void *) &_sr_i_prog_FastSquare_i_geo_Square, (void *) &_mr_c_prog_FastSquare, (void *) &_mr_c_geo_Square}
};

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

/* Lists classes without their metaclasses, which can be reached through each isa. The order
   differs from that of the extension list, so the two arrays cannot be matched by index. */
static struct pym_class *pymd_metas_kal[] = {
(void *) &_md_c_kal_State,
(void *) &_md_c_kal_Runtime,
(void *) &_md_c_kal_Condition,
(void *) &_md_c_kal_ConditionClass,
(void *) &_md_c_kal_ByteString,
(void *) &_md_c_kal_All
};

/* The counts 12 and 6 reflect a class-side and an instance-side extension for each of the six kal
   classes. */
static struct pymd_unit _ud_kal = {
{"kal", 3},
pymd_extensions_kal, 12,
pymd_metas_kal, 6
};

static struct pymd_extension *pymd_extensions_prog[] = {
&_ed_c_prog_Label,
&_ed_i_prog_Label,
&_ed_c_prog_FastSquare,
&_ed_i_prog_FastSquare,
&_ed_c_prog_Main,
&_ed_i_prog_Main,
};

static struct pym_class *pymd_metas_prog[] = {
(void *) &_md_c_prog_Label,
(void *) &_md_c_prog_Main,
(void *) &_md_c_prog_FastSquare
};

static struct pymd_unit _ud_prog = {
{"prog", 4},
pymd_extensions_prog, 6,
pymd_metas_prog, 3
};

/* The two sides of a class are not always neighbours: the instance side of Printable comes second
   and its class side last. Code must not assume pairs by position. */
static struct pymd_extension *pymd_extensions_geo[] = {
&_ed_c_geo_Shape,
&_ed_i_geo_Printable,
&_ed_i_geo_Shape,
&_ed_c_geo_Square,
&_ed_i_geo_Square,
&_ed_c_geo_Named,
&_ed_i_geo_Named,
&_ed_c_geo_Colored,
&_ed_i_geo_Colored,
&_ed_c_geo_Printable,
};

static struct pym_class *pymd_metas_geo[] = {
(void *) &_md_c_geo_Square,
(void *) &_md_c_geo_Shape,
(void *) &_md_c_geo_Named,
(void *) &_md_c_geo_Colored,
(void *) &_md_c_geo_Printable
};

/* Ten extensions for five classes; both numbers have to follow any change to the arrays above. */
static struct pymd_unit _ud_geo = {
{"geo", 3},
pymd_extensions_geo, 10,
pymd_metas_geo, 5
};

/* Position in this array and the count 3 in the root record belong together; a unit left out of
   either would not be reached from the root. */
static struct pymd_unit *pymd_units[] = {
&_ud_kal,
&_ud_geo,
&_ud_prog
};

/* Both levels are needed for a full replacement: the first pair covers the class and so its
   instances, the second the metaclass and so the class-side behaviour. */
static struct pymd_poser posers[] =
{{(void *) &_md_c_prog_FastSquare, (void *) &_md_c_geo_Square}
,{(void *) &_md_m_prog_FastSquare, (void *) &_md_m_geo_Square}};
/* Root record of the program. After the tables it names i_main_r and the address of Main's class
   reference as the entry point, and then the two poser pairs. */
struct pymd_module pym_main_module_info = {
pymd_units,
3,
&selectors,
dynamic_selectors, 1,
super_refs, 1,
load_imps, 1,
&_sd_i_main_r, (void *) &_mr_c_prog_Main,
posers, 2
};

/*
 * Holds the fully resolved tables for a program made of kal, geo and prog, so that class
 * descriptors start out complete instead of being filled in at startup. Selectors have fixed ids,
 * and these ids pick a slot in 16-entry dispatch buckets that classes share where their methods
 * agree. Each class then has tables for extension offsets, references and hierarchy, which its
 * descriptor ties together. FastSquare poses as Square, so Square's descriptor uses FastSquare's
 * tables. The file defines the same external descriptors as geo-r.c and kal-r.c, so it replaces
 * them in a link and cannot be joined with them.
 */
#include "prog-r.h"
/* The short name keeps the dispatch buckets readable: an underscore in a slot means the class does
   not implement that selector and the call goes to pym_forward. */
#define _ pym_forward
struct pymd_selector_args _atd_ = {0, {}};
struct pymd_selector_args _atd_r = {1, {PYM_TE_REFERENCE}};
struct pymd_selector_args _atd_i = {1, {PYM_TE_INT}};
/* Ids run from 0 to 17 in the order of the definitions, and a selector's id is also its position
   in the dispatch tables. Renumbering one means rebuilding every bucket below. */
struct pymd_selector _sd_v_load_r =
 {0, {"v_load_r", 8}, &_atd_r, &_atd_};
/* i_class_r and i_main_r both end in _r yet have their two type lists in opposite order, so the
   lists cannot be derived from the last letter of the name. */
struct pymd_selector _sd_i_class_r =
 {1, {"i_class_r", 9}, &_atd_, &_atd_r};
struct pymd_selector _sd_i_length_i =
 {2, {"i_length_i", 10}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_tag_i =
 {3, {"i_tag_i", 7}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_main_r =
 {4, {"i_main_r", 8}, &_atd_r, &_atd_};
/* x_area_i has an id and a slot of its own, but shares its type lists with i_area_i, to which the
   dynamic selector map links it. */
struct pymd_selector _sd_x_area_i =
 {5, {"x_area_i", 8}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_area_i =
 {6, {"i_area_i", 8}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_count_i =
 {7, {"i_count_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_first_i =
 {8, {"i_first_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_second_i =
 {9, {"i_second_i", 10}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_third_i =
 {10, {"i_third_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_speed_i =
 {11, {"i_speed_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_perimeter_i =
 {12, {"i_perimeter_i", 13}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_corner_r =
 {13, {"i_corner_r", 10}, &_atd_, &_atd_r};
struct pymd_selector _sd_i_sides_i =
 {14, {"i_sides_i", 9}, &_atd_, &_atd_i};
struct pymd_selector _sd_i_describe_r =
 {15, {"i_describe_r", 12}, &_atd_, &_atd_r};
/* Id 16 is the first one beyond a 16-slot bucket: 16 / 16 = 1 and 16 % 16 = 0, so i_name_r lives
   in slot 0 of the second bucket. Id 17, i_color_i, follows in slot 1. */
struct pymd_selector _sd_i_name_r =
 {16, {"i_name_r", 8}, &_atd_, &_atd_r};
struct pymd_selector _sd_i_color_i =
 {17, {"i_color_i", 9}, &_atd_, &_atd_i};
/* Entries stand in id order, so entry n is the selector with id n. The count 18 must equal the
   length of the list. */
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
/* One object serves all three uses of this text in the program, under the name of the first user.
   The units' own tables would otherwise each bring a copy. */
static struct i_kal_ByteString _dst_Main_shape = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {5, (void *) "shape"}};
static struct i_kal_ByteString _dst_Printable_name = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {9, (void *) "printable"}};
/* The length counts characters after escapes are resolved: say and a blank make 4, the quoted hi
   makes 4, and the backslash 1, together 9. */
static struct i_kal_ByteString _dst_Main_hi = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {9, (void *) "say \"hi\"\\"}};
struct i_kal_ByteString *_cst_Main_shape = &_dst_Main_shape;
struct i_kal_ByteString *_cst_Main_hi = &_dst_Main_hi;
/* Main, Square and Shape all point at the same object, so these references are equal as pointers,
   not just in content. */
struct i_kal_ByteString *_cst_Square_name = &_dst_Main_shape;
struct i_kal_ByteString *_cst_Shape_name = &_dst_Main_shape;
struct i_kal_ByteString *_cst_Printable_name = &_dst_Printable_name;

/* Pairs the dynamic selector with the ordinary one that implements it. This is why slots 5 and 6
   hold the same function in the buckets that implement area; a change to one slot must be made to
   the other. */
static struct pymd_selector_map dynamic_selectors[] = {
{&_sd_x_area_i, &_sd_i_area_i},
};
/* The list holds pointers into the array above, so the map entry exists once and is reachable both
   through this count and list and directly from the module record. */
static struct pym_dynamic_selectors dynamic_selectors_def = {{1, 0}, {
&dynamic_selectors[0],}};
struct pym_dynamic_selectors *pym_dynamic_selectors = &dynamic_selectors_def;

/* The highest extension id is 11. Offset tables have 12 entries because slot 0 is left unused and
   ids index them directly. */
int pym_num_eids = 11;struct pymd_selectors *pym_selectors = &selectors;
/* After macro expansion this declares pym_forward, which the buckets need before its address can
   be taken. */
extern void _ ();
/* The all-forward bucket is shared by every table with nothing to offer in a range of 16 ids,
   which saves one bucket per such class side. Writing a method into it would give that method to
   all of them. */
struct pym_method_dispatch_bucket _mdt_bucket_0 = {{
_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

/* Methods are declared with empty parentheses, so functions of different real signatures fit one
   table. The compiler cannot check a call through a slot; the caller has to use the proper
   function type. */
extern void i_kal_State_class_r ();
/* The bucket for objects that implement nothing but class_r, id 1. State, Condition and
   ConditionClass instances share it. */
struct pym_method_dispatch_bucket _mdt_bucket_1 = {{
_,
i_kal_State_class_r,_,_,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

extern void i_kal_ByteString_length_i ();
/* ByteString keeps the inherited class_r in slot 1 and adds length_i in slot 2. Buckets are flat:
   inherited methods are copied in, so a lookup does not climb the hierarchy. */
struct pym_method_dispatch_bucket _mdt_bucket_2 = {{
_,
i_kal_State_class_r,
i_kal_ByteString_length_i,_,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

extern void i_geo_Printable_describe_r ();
extern void i_geo_Printable_area_i ();
/* Printable has no State part, so slot 1 is a forward here although its implementor Shape has
   class_r. area_i fills slots 5 and 6, and describe_r slot 15. */
struct pym_method_dispatch_bucket _mdt_bucket_3 = {{
_,_,_,_,_,
i_geo_Printable_area_i,
i_geo_Printable_area_i,_,_,_,_,_,_,_,_,
i_geo_Printable_describe_r}, 1};

extern void i_geo_Shape_area_i ();
extern void i_geo_Shape_sides_i ();
/* Shape replaces Printable's area_i with its own in both area slots, adds sides_i in slot 14 and
   keeps describe_r from Printable. */
struct pym_method_dispatch_bucket _mdt_bucket_4 = {{
_,
i_kal_State_class_r,_,_,_,
i_geo_Shape_area_i,
i_geo_Shape_area_i,_,_,_,_,_,_,_,
i_geo_Shape_sides_i,
i_geo_Printable_describe_r}, 1};

extern void i_geo_Square_area_i ();
extern void i_geo_Square_perimeter_i ();
extern void i_geo_Square_corner_r ();
/* The original Square methods. After FastSquare has taken Square's place, this bucket is still
   needed, because calls to the superclass from FastSquare have to end up here. */
struct pym_method_dispatch_bucket _mdt_bucket_5 = {{
_,
i_kal_State_class_r,_,_,_,
i_geo_Square_area_i,
i_geo_Square_area_i,_,_,_,_,_,
i_geo_Square_perimeter_i,
i_geo_Square_corner_r,
i_geo_Shape_sides_i,
i_geo_Printable_describe_r}, 1};

extern void i_prog_FastSquare_area_i ();
extern void i_prog_FastSquare_speed_i ();
/* FastSquare overrides area_i and adds speed_i in slot 11; slots 12 to 15 are inherited from
   Square, Shape and Printable. Since it poses as Square, objects made through the Square
   descriptor use this bucket too. */
struct pym_method_dispatch_bucket _mdt_bucket_6 = {{
_,
i_kal_State_class_r,_,_,_,
i_prog_FastSquare_area_i,
i_prog_FastSquare_area_i,_,_,_,_,
i_prog_FastSquare_speed_i,
i_geo_Square_perimeter_i,
i_geo_Square_corner_r,
i_geo_Shape_sides_i,
i_geo_Printable_describe_r}, 1};

extern void i_geo_Named_tag_i ();
extern void i_geo_Named_name_r ();
/* tag_i has id 3 and belongs to this first bucket, while name_r with id 16 needs a second one.
   Named therefore has real entries in both halves of its table. */
struct pym_method_dispatch_bucket _mdt_bucket_7 = {{
_,
i_kal_State_class_r,_,
i_geo_Named_tag_i,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

struct pym_method_dispatch_bucket _mdt_bucket_8 = {{
i_geo_Named_name_r,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

extern void i_geo_Colored_tag_i ();
extern void i_geo_Colored_color_i ();
/* Same shape as Named's first bucket, with Colored's own tag_i in slot 3. A class that inherits
   from both has to settle on one function for this slot. */
struct pym_method_dispatch_bucket _mdt_bucket_9 = {{
_,
i_kal_State_class_r,_,
i_geo_Colored_tag_i,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

struct pym_method_dispatch_bucket _mdt_bucket_10 = {{
_,
i_geo_Colored_color_i,_,_,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

extern void i_prog_Label_tag_i ();
/* Both parents of Label define tag_i. Label's own version fills slot 3, so the order of the
   parents does not decide the outcome. */
struct pym_method_dispatch_bucket _mdt_bucket_11 = {{
_,
i_kal_State_class_r,_,
i_prog_Label_tag_i,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

/* Combines slot 0 from Named with slot 1 from Colored. Label uses it because it inherits both
   methods unchanged, and Any uses it because it gathers methods from all classes. */
struct pym_method_dispatch_bucket _mdt_bucket_12 = {{
i_geo_Named_name_r,
i_geo_Colored_color_i,_,_,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

extern void c_prog_Main_load_r ();
/* load_r is a method of the Main class itself, not of its instances, so this bucket belongs to the
   table for class objects. */
struct pym_method_dispatch_bucket _mdt_bucket_13 = {{
c_prog_Main_load_r,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_}, 1};

extern void i_prog_Main_main_r ();
extern void i_prog_Main_count_i ();
extern void i_prog_Main_third_i ();
/* Main implements ids 4, 7 and 10 besides class_r. Slots 8 and 9, for i_first_i and i_second_i,
   stay forwards here and in Any's bucket as well, so those calls go through pym_forward. */
struct pym_method_dispatch_bucket _mdt_bucket_14 = {{
_,
i_kal_State_class_r,_,_,
i_prog_Main_main_r,_,_,
i_prog_Main_count_i,_,_,
i_prog_Main_third_i,_,_,_,_,_}, 1};

/* Any's bucket carries one implementation per selector wherever the program has one. Where several
   classes compete, a single one is entered, such as Colored's tag_i and Printable's area_i, so
   this bucket does not describe how a concrete object behaves. */
struct pym_method_dispatch_bucket _mdt_bucket_15 = {{
c_prog_Main_load_r,
i_kal_State_class_r,
i_kal_ByteString_length_i,
i_geo_Colored_tag_i,
i_prog_Main_main_r,
i_geo_Printable_area_i,
i_geo_Printable_area_i,
i_prog_Main_count_i,_,_,
i_prog_Main_third_i,
i_prog_FastSquare_speed_i,
i_geo_Square_perimeter_i,
i_geo_Square_corner_r,
i_geo_Shape_sides_i,
i_geo_Printable_describe_r}, 1};

/* Tables for 18 selectors need two buckets, which cover ids 0 to 31. Top implements nothing, so
   both halves are the forwarding bucket, and ids 18 to 31 are forwards in all tables. */
struct pym_method_dispatch_table _mdt_i__builtin__Top = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
/* One entry per extension id, giving where that extension's fields start in an object. A 0 stands
   for an extension without fields here, but the State part also has offset 0, so 0 alone does not
   prove absence. */
struct pym_extension_offset_table _eot_i__builtin__Top = { {12, 0}, 
{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_i__builtin__Top = {{0, 0}, 
{}};
/* Top and Any get their extension records defined right here, empty apart from the class they
   belong to. The extensions of the other classes are declared extern. */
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
/* Lists direct subclasses only. It must mirror the superclass lists: State, Runtime, All and
   Printable each name Top in theirs. */
struct pym_metas _subs_md_c__builtin__Top = {{4, 0}, {
(void *) &_md_c_kal_State,
(void *) &_md_c_kal_Runtime,
(void *) &_md_c_kal_All,
(void *) &_md_c_geo_Printable,
}};
/* Ties a class to the extensions that make it up. A class with a further extension would need a
   higher count and another entry. */
struct pym_meta_extensions _med_i__builtin__Top = {{1, 0},
{
&_ed_i__builtin__Top
}};
/* Tables with _c_ describe class objects, those with _i_ describe instances. Apart from Main,
   class objects in this program define no methods, so both halves are the forwarding bucket. */
struct pym_method_dispatch_table _mdt_c_kal_State = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
/* Computes the member offset with the null pointer form of offsetof. The result stands in slot 2
   because _ei_c_kal_State is 2; moving the id without the slot would make lookups read another
   extension's offset. */
struct pym_extension_offset_table _eot_c_kal_State = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_kal_State *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
/* Lists the byte offsets of the references held in an object. A class object contributes its class
   pointer; the count must match or a reference is skipped. */
struct pym_refvar_offset_table _rvo_c_kal_State = {{1, 0}, 
{((char *) &(((struct c_kal_State *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_kal_State;
unsigned int _ei_c_kal_State = 2;
/* The metaclasses of State and Top name each other as superclass, so a walk up these lists does
   not end by itself and has to remember where it has been. */
struct pym_metas _supers_md_m_kal_State = {{1, 0}, {
(void *) &_md_m__builtin__Top,
}};
/* Besides the metaclasses, the list ends with the class Any, which stands below everything in this
   hierarchy. That makes 13 entries, and a new class directly under State needs one here and one in
   _subs_md_c_kal_State. */
struct pym_metas _subs_md_m_kal_State = {{13, 0}, {
(void *) &_md_m__builtin__Top,
(void *) &_md_m__builtin__Any,
(void *) &_md_m_kal_Runtime,
(void *) &_md_m_kal_Condition,
(void *) &_md_m_kal_ConditionClass,
(void *) &_md_m_kal_ByteString,
(void *) &_md_m_kal_All,
(void *) &_md_m_prog_Main,
(void *) &_md_m_geo_Shape,
(void *) &_md_m_geo_Named,
(void *) &_md_m_geo_Colored,
(void *) &_md_m_geo_Printable,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_kal_State = {{1, 0},
{
&_ed_c_kal_State
}};
struct pym_method_dispatch_table _mdt_c__builtin__Top = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
/* The layout goes through the struct of Top's class side, which starts with the same State part,
   so the slot and the value equal those of State. */
struct pym_extension_offset_table _eot_c__builtin__Top = { {12, 0}, 
{ 0, 0,
(char *) &((struct c__builtin__Top *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c__builtin__Top = {{1, 0}, 
{((char *) &(((struct c__builtin__Top *) 0)->c_kal_State.isa) - (char *) 0)}};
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
struct pym_metas _supers_md_m__builtin__Top = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m__builtin__Top = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_meta_extensions _med_c__builtin__Top = {{1, 0},
{
&_ed_c__builtin__Top
}};
struct pym_method_dispatch_table _mdt_i_kal_State = { {2, 0}, 
{&_mdt_bucket_1,
&_mdt_bucket_0
}
};
/* Instances use id 1 for their State part and class objects use id 2, so a table shows whether it
   belongs to an instance or a class. */
struct pym_extension_offset_table _eot_i_kal_State = { {12, 0}, 
{ 0,
(char *) &((struct i_kal_State *) 0)->i_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_i_kal_State = {{1, 0}, 
{((char *) &(((struct i_kal_State *) 0)->i_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_i_kal_State;
unsigned int _ei_i_kal_State = 1;
/* State is an ordinary subclass of Top on the instance side; the mutual link exists only between
   the metaclasses. */
struct pym_metas _supers_md_c_kal_State = {{1, 0}, {
(void *) &_md_c__builtin__Top,
}};
struct pym_metas _subs_md_c_kal_State = {{8, 0}, {
(void *) &_md_c_kal_Condition,
(void *) &_md_c_kal_ConditionClass,
(void *) &_md_c_kal_ByteString,
(void *) &_md_c_prog_Main,
(void *) &_md_c_geo_Shape,
(void *) &_md_c_geo_Named,
(void *) &_md_c_geo_Colored,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_kal_State = {{1, 0},
{
&_ed_i_kal_State
}};
struct pym_method_dispatch_table _mdt_c_kal_ByteString = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_kal_ByteString = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_kal_ByteString *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_kal_ByteString = {{1, 0}, 
{((char *) &(((struct c_kal_ByteString *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_kal_ByteString;
struct pym_metas _supers_md_m_kal_ByteString = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m_kal_ByteString = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_kal_ByteString = {{1, 0},
{
&_ed_c_kal_ByteString
}};
/* The first half holds class_r and length_i; no selector above id 15 applies to a string, so the
   second half is shared. */
struct pym_method_dispatch_table _mdt_i_kal_ByteString = { {2, 0}, 
{&_mdt_bucket_2,
&_mdt_bucket_0
}
};
/* Two parts are recorded: State in slot 1 and the string's own fields in slot 4, the value of
   _ei_i_kal_ByteString. */
struct pym_extension_offset_table _eot_i_kal_ByteString = { {12, 0}, 
{ 0,
(char *) &((struct i_kal_ByteString *) 0)->i_kal_State - (char *) 0, 0, 0,
(char *) &((struct i_kal_ByteString *) 0)->i_kal_ByteString - (char *) 0, 0, 0, 0, 0, 0, 0, 0
}};
/* bytes is left out because it is an untyped pointer; the class descriptor sets
   KGC_ASI_EXPLICIT_MARK_P for this class. */
struct pym_refvar_offset_table _rvo_i_kal_ByteString = {{1, 0}, 
{((char *) &(((struct i_kal_ByteString *) 0)->i_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_i_kal_ByteString;
unsigned int _ei_i_kal_ByteString = 4;
struct pym_metas _supers_md_c_kal_ByteString = {{1, 0}, {
(void *) &_md_c_kal_State,
}};
struct pym_metas _subs_md_c_kal_ByteString = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_kal_ByteString = {{1, 0},
{
&_ed_i_kal_ByteString
}};
struct pym_method_dispatch_table _mdt_c_kal_All = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_kal_All = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_kal_All *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_kal_All = {{1, 0}, 
{((char *) &(((struct c_kal_All *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_kal_All;
struct pym_metas _supers_md_m_kal_All = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m_kal_All = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_kal_All = {{1, 0},
{
&_ed_c_kal_All
}};
struct pym_method_dispatch_table _mdt_i_kal_All = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
/* All has neither fields nor a State part, so its offsets are all 0 and its reference list is
   empty. The class side above still is a regular class object. */
struct pym_extension_offset_table _eot_i_kal_All = { {12, 0}, 
{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_i_kal_All = {{0, 0}, 
{}};
extern struct pymd_extension _ed_i_kal_All;
struct pym_metas _supers_md_c_kal_All = {{1, 0}, {
(void *) &_md_c__builtin__Top,
}};
struct pym_metas _subs_md_c_kal_All = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_kal_All = {{1, 0},
{
&_ed_i_kal_All
}};
struct pym_method_dispatch_table _mdt_c_kal_Condition = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_kal_Condition = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_kal_Condition *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_kal_Condition = {{1, 0}, 
{((char *) &(((struct c_kal_Condition *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_kal_Condition;
struct pym_metas _supers_md_m_kal_Condition = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m_kal_Condition = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_kal_Condition = {{1, 0},
{
&_ed_c_kal_Condition
}};
/* Condition adds no method and no field to State, and so reuses State's bucket. A method added to
   Condition needs a new bucket, because changing the shared one would also alter State and
   ConditionClass. */
struct pym_method_dispatch_table _mdt_i_kal_Condition = { {2, 0}, 
{&_mdt_bucket_1,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_i_kal_Condition = { {12, 0}, 
{ 0,
(char *) &((struct i_kal_Condition *) 0)->i_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_i_kal_Condition = {{1, 0}, 
{((char *) &(((struct i_kal_Condition *) 0)->i_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_i_kal_Condition;
struct pym_metas _supers_md_c_kal_Condition = {{1, 0}, {
(void *) &_md_c_kal_State,
}};
struct pym_metas _subs_md_c_kal_Condition = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_kal_Condition = {{1, 0},
{
&_ed_i_kal_Condition
}};
struct pym_method_dispatch_table _mdt_c_kal_ConditionClass = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_kal_ConditionClass = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_kal_ConditionClass *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_kal_ConditionClass = {{1, 0}, 
{((char *) &(((struct c_kal_ConditionClass *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_kal_ConditionClass;
struct pym_metas _supers_md_m_kal_ConditionClass = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m_kal_ConditionClass = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_kal_ConditionClass = {{1, 0},
{
&_ed_c_kal_ConditionClass
}};
struct pym_method_dispatch_table _mdt_i_kal_ConditionClass = { {2, 0}, 
{&_mdt_bucket_1,
&_mdt_bucket_0
}
};
/* Again only the State slot is filled; a class without fields of its own gets no slot under its
   name. */
struct pym_extension_offset_table _eot_i_kal_ConditionClass = { {12, 0}, 
{ 0,
(char *) &((struct i_kal_ConditionClass *) 0)->i_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_i_kal_ConditionClass = {{1, 0}, 
{((char *) &(((struct i_kal_ConditionClass *) 0)->i_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_i_kal_ConditionClass;
struct pym_metas _supers_md_c_kal_ConditionClass = {{1, 0}, {
(void *) &_md_c_kal_State,
}};
struct pym_metas _subs_md_c_kal_ConditionClass = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_kal_ConditionClass = {{1, 0},
{
&_ed_i_kal_ConditionClass
}};
struct pym_method_dispatch_table _mdt_c_kal_Runtime = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_kal_Runtime = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_kal_Runtime *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_kal_Runtime = {{1, 0}, 
{((char *) &(((struct c_kal_Runtime *) 0)->c_kal_State.isa) - (char *) 0)}};
/* Tentative definitions, zero at startup. They make the storage for the flags part of this file,
   as kal-r.c does when the units are built separately. */
kal_byte c_kal_Runtime_preconditions_enabled;
kal_byte c_kal_Runtime_postconditions_enabled;
extern struct pymd_extension _ed_c_kal_Runtime;
struct pym_metas _supers_md_m_kal_Runtime = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m_kal_Runtime = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_kal_Runtime = {{1, 0},
{
&_ed_c_kal_Runtime
}};
struct pym_method_dispatch_table _mdt_i_kal_Runtime = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_i_kal_Runtime = { {12, 0}, 
{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_i_kal_Runtime = {{0, 0}, 
{}};
extern struct pymd_extension _ed_i_kal_Runtime;
/* Runtime hangs directly under Top and not under State, which fits its empty instance struct and
   its forwarding dispatch table. */
struct pym_metas _supers_md_c_kal_Runtime = {{1, 0}, {
(void *) &_md_c__builtin__Top,
}};
struct pym_metas _subs_md_c_kal_Runtime = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_kal_Runtime = {{1, 0},
{
&_ed_i_kal_Runtime
}};
struct pym_method_dispatch_table _mdt_c_geo_Shape = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_geo_Shape = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_geo_Shape *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_geo_Shape = {{1, 0}, 
{((char *) &(((struct c_geo_Shape *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_geo_Shape;
struct pym_metas _supers_md_m_geo_Shape = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
/* Subclass lists of metaclasses run parallel to those of the classes: Square's metaclass is below
   Shape's, as Square is below Shape. */
struct pym_metas _subs_md_m_geo_Shape = {{2, 0}, {
(void *) &_md_m_geo_Square,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_geo_Shape = {{1, 0},
{
&_ed_c_geo_Shape
}};
/* Printable's methods can be reached through this table, but classes that adopt Printable have
   them copied into their own buckets, as Shape's slot 15 shows. */
struct pym_method_dispatch_table _mdt_i_geo_Printable = { {2, 0}, 
{&_mdt_bucket_3,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_i_geo_Printable = { {12, 0}, 
{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_i_geo_Printable = {{0, 0}, 
{}};
extern struct pymd_extension _ed_i_geo_Printable;
struct pym_metas _supers_md_c_geo_Printable = {{1, 0}, {
(void *) &_md_c__builtin__Top,
}};
struct pym_metas _subs_md_c_geo_Printable = {{2, 0}, {
(void *) &_md_c__builtin__Any,
(void *) &_md_c_geo_Shape,
}};
struct pym_meta_extensions _med_i_geo_Printable = {{1, 0},
{
&_ed_i_geo_Printable
}};
struct pym_method_dispatch_table _mdt_i_geo_Shape = { {2, 0}, 
{&_mdt_bucket_4,
&_mdt_bucket_0
}
};
/* Shape's fields start after the State part and are recorded in slot 9. Subclasses keep slot 9 for
   the same part, whatever its offset, so code for Shape can find size in them. */
struct pym_extension_offset_table _eot_i_geo_Shape = { {12, 0}, 
{ 0,
(char *) &((struct i_geo_Shape *) 0)->i_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0,
(char *) &((struct i_geo_Shape *) 0)->i_geo_Shape - (char *) 0, 0, 0
}};
/* size is an integer, so the class pointer is the sole reference in a Shape. */
struct pym_refvar_offset_table _rvo_i_geo_Shape = {{1, 0}, 
{((char *) &(((struct i_geo_Shape *) 0)->i_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_i_geo_Shape;
unsigned int _ei_i_geo_Shape = 9;
/* Two direct superclasses: State supplies the object header, Printable supplies methods only. */
struct pym_metas _supers_md_c_geo_Shape = {{2, 0}, {
(void *) &_md_c_kal_State,
(void *) &_md_c_geo_Printable,
}};
struct pym_metas _subs_md_c_geo_Shape = {{2, 0}, {
(void *) &_md_c_geo_Square,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_geo_Shape = {{1, 0},
{
&_ed_i_geo_Shape
}};
struct pym_method_dispatch_table _mdt_c_geo_Square = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_geo_Square = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_geo_Square *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_geo_Square = {{1, 0}, 
{((char *) &(((struct c_geo_Square *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_geo_Square;
struct pym_metas _supers_md_m_geo_Square = {{1, 0}, {
(void *) &_md_m_geo_Shape,
}};
struct pym_metas _subs_md_m_geo_Square = {{2, 0}, {
(void *) &_md_m_prog_FastSquare,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_geo_Square = {{1, 0},
{
&_ed_c_geo_Square
}};
/* Square's own table is not used by Square's descriptor, which points at FastSquare's. It is
   referenced from the superclass record _own_sr_i_prog_FastSquare_i_geo_Square instead. */
struct pym_method_dispatch_table _mdt_i_geo_Square = { {2, 0}, 
{&_mdt_bucket_5,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_i_geo_Square = { {12, 0}, 
{ 0,
(char *) &((struct i_geo_Square *) 0)->i_kal_State - (char *) 0, 0, 0, 0, 0, 0,
(char *) &((struct i_geo_Square *) 0)->i_prog_FastSquare - (char *) 0,
(char *) &((struct i_geo_Square *) 0)->i_geo_Square - (char *) 0,
(char *) &((struct i_geo_Square *) 0)->i_geo_Shape - (char *) 0, 0, 0
}};
/* twin has to be listed beside the class pointer, since it refers to another object that would
   otherwise go unseen through this table. corners is an integer and is left out. */
struct pym_refvar_offset_table _rvo_i_geo_Square = {{2, 0}, 
{((char *) &(((struct i_geo_Square *) 0)->i_kal_State.isa) - (char *) 0),
((char *) &(((struct i_geo_Square *) 0)->i_geo_Square.twin) - (char *) 0)}};
extern struct pymd_extension _ed_i_geo_Square;
unsigned int _ei_i_geo_Square = 8;
struct pym_metas _supers_md_c_geo_Square = {{1, 0}, {
(void *) &_md_c_geo_Shape,
}};
/* FastSquare is recorded as a subclass of Square in spite of posing as it; posing changes which
   tables are used, not the declared ancestry. */
struct pym_metas _subs_md_c_geo_Square = {{2, 0}, {
(void *) &_md_c_prog_FastSquare,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_geo_Square = {{1, 0},
{
&_ed_i_geo_Square
}};
struct pym_method_dispatch_table _mdt_c_geo_Named = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_geo_Named = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_geo_Named *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_geo_Named = {{1, 0}, 
{((char *) &(((struct c_geo_Named *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_geo_Named;
struct pym_metas _supers_md_m_geo_Named = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m_geo_Named = {{2, 0}, {
(void *) &_md_m_prog_Label,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_geo_Named = {{1, 0},
{
&_ed_c_geo_Named
}};
/* The first class with a second half of its own: name_r has id 16 and so falls outside the first
   bucket. */
struct pym_method_dispatch_table _mdt_i_geo_Named = { {2, 0}, 
{&_mdt_bucket_7,
&_mdt_bucket_8
}
};
struct pym_extension_offset_table _eot_i_geo_Named = { {12, 0}, 
{ 0,
(char *) &((struct i_geo_Named *) 0)->i_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0,
(char *) &((struct i_geo_Named *) 0)->i_geo_Named - (char *) 0, 0
}};
/* name is a void pointer and does not appear; as with ByteString, the explicit mark flag in the
   descriptor goes with this omission. */
struct pym_refvar_offset_table _rvo_i_geo_Named = {{1, 0}, 
{((char *) &(((struct i_geo_Named *) 0)->i_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_i_geo_Named;
unsigned int _ei_i_geo_Named = 10;
struct pym_metas _supers_md_c_geo_Named = {{1, 0}, {
(void *) &_md_c_kal_State,
}};
struct pym_metas _subs_md_c_geo_Named = {{2, 0}, {
(void *) &_md_c_prog_Label,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_geo_Named = {{1, 0},
{
&_ed_i_geo_Named
}};
struct pym_method_dispatch_table _mdt_c_geo_Colored = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_geo_Colored = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_geo_Colored *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_geo_Colored = {{1, 0}, 
{((char *) &(((struct c_geo_Colored *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_geo_Colored;
struct pym_metas _supers_md_m_geo_Colored = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m_geo_Colored = {{2, 0}, {
(void *) &_md_m_prog_Label,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_geo_Colored = {{1, 0},
{
&_ed_c_geo_Colored
}};
struct pym_method_dispatch_table _mdt_i_geo_Colored = { {2, 0}, 
{&_mdt_bucket_9,
&_mdt_bucket_10
}
};
/* color is recorded in slot 11, the last one. The offset here is the size of the State part,
   because nothing else precedes Colored's fields. */
struct pym_extension_offset_table _eot_i_geo_Colored = { {12, 0}, 
{ 0,
(char *) &((struct i_geo_Colored *) 0)->i_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
(char *) &((struct i_geo_Colored *) 0)->i_geo_Colored - (char *) 0
}};
struct pym_refvar_offset_table _rvo_i_geo_Colored = {{1, 0}, 
{((char *) &(((struct i_geo_Colored *) 0)->i_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_i_geo_Colored;
unsigned int _ei_i_geo_Colored = 11;
struct pym_metas _supers_md_c_geo_Colored = {{1, 0}, {
(void *) &_md_c_kal_State,
}};
struct pym_metas _subs_md_c_geo_Colored = {{2, 0}, {
(void *) &_md_c_prog_Label,
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_geo_Colored = {{1, 0},
{
&_ed_i_geo_Colored
}};
struct pym_method_dispatch_table _mdt_c_geo_Printable = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_geo_Printable = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_geo_Printable *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_geo_Printable = {{1, 0}, 
{((char *) &(((struct c_geo_Printable *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_geo_Printable;
struct pym_metas _supers_md_m_geo_Printable = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m_geo_Printable = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_geo_Printable = {{1, 0},
{
&_ed_c_geo_Printable
}};
struct pym_method_dispatch_table _mdt_c_prog_Label = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_prog_Label = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_prog_Label *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_prog_Label = {{1, 0}, 
{((char *) &(((struct c_prog_Label *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_prog_Label;
/* The order is Named, then Colored, the same as the order of the parts in struct i_prog_Label. */
struct pym_metas _supers_md_m_prog_Label = {{2, 0}, {
(void *) &_md_m_geo_Named,
(void *) &_md_m_geo_Colored,
}};
struct pym_metas _subs_md_m_prog_Label = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_prog_Label = {{1, 0},
{
&_ed_c_prog_Label
}};
struct pym_method_dispatch_table _mdt_i_prog_Label = { {2, 0}, 
{&_mdt_bucket_11,
&_mdt_bucket_12
}
};
/* This is where the table pays off. Slot 11 holds a larger offset than in Colored's own table,
   because Named's part lies in between, and a method inherited from Colored finds color by looking
   up id 11 instead of assuming a fixed place. Label has no fields of its own and so no slot. */
struct pym_extension_offset_table _eot_i_prog_Label = { {12, 0}, 
{ 0,
(char *) &((struct i_prog_Label *) 0)->i_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0,
(char *) &((struct i_prog_Label *) 0)->i_geo_Named - (char *) 0,
(char *) &((struct i_prog_Label *) 0)->i_geo_Colored - (char *) 0
}};
/* The name pointer inherited from Named is again not listed, and Label's descriptor repeats the
   explicit mark flag for that reason. */
struct pym_refvar_offset_table _rvo_i_prog_Label = {{1, 0}, 
{((char *) &(((struct i_prog_Label *) 0)->i_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_i_prog_Label;
struct pym_metas _supers_md_c_prog_Label = {{2, 0}, {
(void *) &_md_c_geo_Named,
(void *) &_md_c_geo_Colored,
}};
struct pym_metas _subs_md_c_prog_Label = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_prog_Label = {{1, 0},
{
&_ed_i_prog_Label
}};
struct pym_method_dispatch_table _mdt_c_prog_FastSquare = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_prog_FastSquare = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_prog_FastSquare *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_prog_FastSquare = {{1, 0}, 
{((char *) &(((struct c_prog_FastSquare *) 0)->c_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_c_prog_FastSquare;
struct pym_metas _supers_md_m_prog_FastSquare = {{1, 0}, {
(void *) &_md_m_geo_Square,
}};
struct pym_metas _subs_md_m_prog_FastSquare = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_prog_FastSquare = {{1, 0},
{
&_ed_c_prog_FastSquare
}};
struct pym_method_dispatch_table _mdt_i_prog_FastSquare = { {2, 0}, 
{&_mdt_bucket_6,
&_mdt_bucket_0
}
};
/* Slots 7, 8 and 9 run from the most derived part to the oldest, while the offsets run the other
   way: Shape's part comes first in memory and FastSquare's last. Ids are not a memory order. */
struct pym_extension_offset_table _eot_i_prog_FastSquare = { {12, 0}, 
{ 0,
(char *) &((struct i_prog_FastSquare *) 0)->i_kal_State - (char *) 0, 0, 0, 0, 0, 0,
(char *) &((struct i_prog_FastSquare *) 0)->i_prog_FastSquare - (char *) 0,
(char *) &((struct i_prog_FastSquare *) 0)->i_geo_Square - (char *) 0,
(char *) &((struct i_prog_FastSquare *) 0)->i_geo_Shape - (char *) 0, 0, 0
}};
/* The offsets are taken through the FastSquare struct but equal Square's, since the leading parts
   are the same. speed adds no reference. */
struct pym_refvar_offset_table _rvo_i_prog_FastSquare = {{2, 0}, 
{((char *) &(((struct i_prog_FastSquare *) 0)->i_kal_State.isa) - (char *) 0),
((char *) &(((struct i_prog_FastSquare *) 0)->i_geo_Square.twin) - (char *) 0)}};
extern struct pymd_extension _ed_i_prog_FastSquare;
unsigned int _ei_i_prog_FastSquare = 7;
struct pym_metas _supers_md_c_prog_FastSquare = {{1, 0}, {
(void *) &_md_c_geo_Square,
}};
struct pym_metas _subs_md_c_prog_FastSquare = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_prog_FastSquare = {{1, 0},
{
&_ed_i_prog_FastSquare
}};
/* The one class side with a real bucket, for load_r in slot 0. The same function is also listed in
   load_imps near the end. */
struct pym_method_dispatch_table _mdt_c_prog_Main = { {2, 0}, 
{&_mdt_bucket_13,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c_prog_Main = { {12, 0}, 
{ 0, 0,
(char *) &((struct c_prog_Main *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c_prog_Main = {{1, 0}, 
{((char *) &(((struct c_prog_Main *) 0)->c_kal_State.isa) - (char *) 0)}};
kal_int c_prog_Main_loads;
/* Offsets into the thread block, spaced by 8: current at 0, ratio at 8, flag at 16. A new variable
   must not overlap these and must fit the size given by pym_thread_local_size. */
int _zso_c_prog_Main_current = 0;
int _zso_c_prog_Main_ratio = 8;
/* loads and buffer are ordinary globals that start as 0 and null, and are the same for all
   threads. */
void * c_prog_Main_buffer;
int _zso_c_prog_Main_flag = 16;
extern struct pymd_extension _ed_c_prog_Main;
struct pym_metas _supers_md_m_prog_Main = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_metas _subs_md_m_prog_Main = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_c_prog_Main = {{1, 0},
{
&_ed_c_prog_Main
}};
struct pym_method_dispatch_table _mdt_i_prog_Main = { {2, 0}, 
{&_mdt_bucket_14,
&_mdt_bucket_0
}
};
/* Main's counter is in slot 5, matching _ei_i_prog_Main. */
struct pym_extension_offset_table _eot_i_prog_Main = { {12, 0}, 
{ 0,
(char *) &((struct i_prog_Main *) 0)->i_kal_State - (char *) 0, 0, 0, 0,
(char *) &((struct i_prog_Main *) 0)->i_prog_Main - (char *) 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_i_prog_Main = {{1, 0}, 
{((char *) &(((struct i_prog_Main *) 0)->i_kal_State.isa) - (char *) 0)}};
extern struct pymd_extension _ed_i_prog_Main;
unsigned int _ei_i_prog_Main = 5;
struct pym_metas _supers_md_c_prog_Main = {{1, 0}, {
(void *) &_md_c_kal_State,
}};
struct pym_metas _subs_md_c_prog_Main = {{1, 0}, {
(void *) &_md_c__builtin__Any,
}};
struct pym_meta_extensions _med_i_prog_Main = {{1, 0},
{
&_ed_i_prog_Main
}};
/* Any takes its second half from Label's bucket, as name_r and color_i are the two selectors
   beyond id 15. */
struct pym_method_dispatch_table _mdt_i__builtin__Any = { {2, 0}, 
{&_mdt_bucket_15,
&_mdt_bucket_12
}
};
/* Any promises no fields, so the offsets are all 0 even though its dispatch table refers to
   methods of classes that have fields. */
struct pym_extension_offset_table _eot_i__builtin__Any = { {12, 0}, 
{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_i__builtin__Any = {{0, 0}, 
{}};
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
/* Any stands below both the class and the metaclass of every class except Top and itself: 14
   classes, two entries each, gives 28. A new class must be entered here and must list Any among
   its subclasses. */
struct pym_metas _supers_md_c__builtin__Any = {{28, 0}, {
(void *) &_md_m_kal_State,
(void *) &_md_c_kal_State,
(void *) &_md_m_kal_ByteString,
(void *) &_md_c_kal_ByteString,
(void *) &_md_m_kal_All,
(void *) &_md_c_kal_All,
(void *) &_md_m_kal_Condition,
(void *) &_md_c_kal_Condition,
(void *) &_md_m_kal_ConditionClass,
(void *) &_md_c_kal_ConditionClass,
(void *) &_md_m_kal_Runtime,
(void *) &_md_c_kal_Runtime,
(void *) &_md_m_geo_Shape,
(void *) &_md_c_geo_Shape,
(void *) &_md_m_geo_Square,
(void *) &_md_c_geo_Square,
(void *) &_md_m_geo_Named,
(void *) &_md_c_geo_Named,
(void *) &_md_m_geo_Colored,
(void *) &_md_c_geo_Colored,
(void *) &_md_m_geo_Printable,
(void *) &_md_c_geo_Printable,
(void *) &_md_m_prog_Label,
(void *) &_md_c_prog_Label,
(void *) &_md_m_prog_FastSquare,
(void *) &_md_c_prog_FastSquare,
(void *) &_md_m_prog_Main,
(void *) &_md_c_prog_Main,
}};
struct pym_meta_extensions _med_i__builtin__Any = {{1, 0},
{
&_ed_i__builtin__Any
}};
struct pym_method_dispatch_table _mdt_c__builtin__Any = { {2, 0}, 
{&_mdt_bucket_0,
&_mdt_bucket_0
}
};
struct pym_extension_offset_table _eot_c__builtin__Any = { {12, 0}, 
{ 0, 0,
(char *) &((struct c__builtin__Any *) 0)->c_kal_State - (char *) 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
}};
struct pym_refvar_offset_table _rvo_c__builtin__Any = {{1, 0}, 
{((char *) &(((struct c__builtin__Any *) 0)->c_kal_State.isa) - (char *) 0)}};
/* The record for the class side belongs to the metaclass, while the one for instances above
   belongs to the class. */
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
/* Any's metaclass has State's metaclass as its one superclass, and its descriptor gives no
   subclass list. */
struct pym_metas _supers_md_m__builtin__Any = {{1, 0}, {
(void *) &_md_m_kal_State,
}};
struct pym_meta_extensions _med_c__builtin__Any = {{1, 0},
{
&_ed_c__builtin__Any
}};
/* Uninitialized first so that descriptors can refer to each other in a cycle: a class points at
   its metaclass, a metaclass at State's metaclass, and both at their reference variables. */
struct c_kal_State *_mr_m__builtin__Top;
struct c_kal_State _md_m__builtin__Top;
struct c_kal_State *_mr_m_kal_State;
struct c_kal_State _md_m_kal_State;
struct c_kal_State *_mr_c_kal_State;
/* A class descriptor takes the instance tables, because it describes the objects made from it:
   dispatch, offsets, references and the size of struct i_kal_State. The info fields are filled by
   position, so the order has to follow struct pym_class_info exactly. */
struct c_kal_State _md_c_kal_State =
{
{&_md_m_kal_State, KGC_ASI_CLASS_P,
{&_mdt_i_kal_State, &_eot_i_kal_State,
0,
{"State", 5},
&_rvo_i_kal_State,
sizeof (struct i_kal_State),
0,
(struct pym_class **) &_mr_c_kal_State,
&_med_i_kal_State,
&_subs_md_c_kal_State,
&_supers_md_c_kal_State,
0,
0,
0,
0
}},

};
struct c_kal_State *_mr_c_kal_State = &_md_c_kal_State;
/* The metaclass takes the _c_ tables and the size of the class struct, since the objects it
   describes are classes. Its class pointer refers to itself and ends the chain. */
struct c_kal_State _md_m_kal_State = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{&_mdt_c_kal_State,
&_eot_c_kal_State,
1,
{"State", 5},
&_rvo_c_kal_State,
sizeof (struct c_kal_State)
, 0,
(struct pym_class **) &_mr_m_kal_State,
&_med_c_kal_State,
&_subs_md_m_kal_State,
&_supers_md_m_kal_State,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_State = &_md_m_kal_State;
struct c__builtin__Top *_mr_c__builtin__Top;
/* The superclass field is 0, as Top has no class above it. sizeof an empty struct gives 0 in GNU
   C. */
struct c__builtin__Top _md_c__builtin__Top =
{
{&_md_m__builtin__Top, KGC_ASI_CLASS_P,
{&_mdt_i__builtin__Top, &_eot_i__builtin__Top,
0,
{"Top", 3},
&_rvo_i__builtin__Top,
sizeof (struct i__builtin__Top),
0,
(struct pym_class **) &_mr_c__builtin__Top,
&_med_i__builtin__Top,
&_subs_md_c__builtin__Top,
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
{&_mdt_c__builtin__Top,
&_eot_c__builtin__Top,
1,
{"Top", 3},
&_rvo_c__builtin__Top,
sizeof (struct c__builtin__Top)
, 0,
(struct pym_class **) &_mr_m__builtin__Top,
&_med_c__builtin__Top,
&_subs_md_m__builtin__Top,
&_supers_md_m__builtin__Top,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m__builtin__Top = &_md_m__builtin__Top;
struct c_kal_State *_mr_m__builtin__Any;
struct c_kal_State _md_m__builtin__Any;
struct c__builtin__Any *_mr_c__builtin__Any;
/* The mirror image of Top: the subclass field is 0 because nothing stands below Any, and the
   superclass list is the long one. */
struct c__builtin__Any _md_c__builtin__Any =
{
{&_md_m__builtin__Any, KGC_ASI_CLASS_P,
{&_mdt_i__builtin__Any, &_eot_i__builtin__Any,
0,
{"Any", 3},
&_rvo_i__builtin__Any,
sizeof (struct i__builtin__Any),
0,
(struct pym_class **) &_mr_c__builtin__Any,
&_med_i__builtin__Any,
0,
&_supers_md_c__builtin__Any,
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
{&_mdt_c__builtin__Any,
&_eot_c__builtin__Any,
1,
{"Any", 3},
&_rvo_c__builtin__Any,
sizeof (struct c__builtin__Any)
, 0,
(struct pym_class **) &_mr_m__builtin__Any,
&_med_c__builtin__Any,
0,
&_supers_md_m__builtin__Any,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m__builtin__Any = &_md_m__builtin__Any;
struct c_kal_State *_mr_m_kal_ByteString;
struct c_kal_State _md_m_kal_ByteString;
struct c_kal_ByteString *_mr_c_kal_ByteString;
/* The flag field is set because the string's bytes pointer is missing from the reference list; the
   two must be changed together. */
struct c_kal_ByteString _md_c_kal_ByteString =
{
{&_md_m_kal_ByteString, KGC_ASI_CLASS_P,
{&_mdt_i_kal_ByteString, &_eot_i_kal_ByteString,
0,
{"ByteString", 10},
&_rvo_i_kal_ByteString,
sizeof (struct i_kal_ByteString),
KGC_ASI_EXPLICIT_MARK_P,
(struct pym_class **) &_mr_c_kal_ByteString,
&_med_i_kal_ByteString,
&_subs_md_c_kal_ByteString,
&_supers_md_c_kal_ByteString,
0,
0,
0,
0
}},

};
/* The variable holds the address of the descriptor from program start, so no registration is
   needed before it can be read. */
struct c_kal_ByteString *_mr_c_kal_ByteString = &_md_c_kal_ByteString;
struct c_kal_State _md_m_kal_ByteString = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{&_mdt_c_kal_ByteString,
&_eot_c_kal_ByteString,
1,
{"ByteString", 10},
&_rvo_c_kal_ByteString,
sizeof (struct c_kal_ByteString)
, 0,
(struct pym_class **) &_mr_m_kal_ByteString,
&_med_c_kal_ByteString,
&_subs_md_m_kal_ByteString,
&_supers_md_m_kal_ByteString,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_ByteString = &_md_m_kal_ByteString;
struct c_kal_State *_mr_m_kal_All;
struct c_kal_State _md_m_kal_All;
struct c_kal_All *_mr_c_kal_All;
/* All combines an empty reference list with size 0, in line with its empty instance struct. */
struct c_kal_All _md_c_kal_All =
{
{&_md_m_kal_All, KGC_ASI_CLASS_P,
{&_mdt_i_kal_All, &_eot_i_kal_All,
0,
{"All", 3},
&_rvo_i_kal_All,
sizeof (struct i_kal_All),
0,
(struct pym_class **) &_mr_c_kal_All,
&_med_i_kal_All,
&_subs_md_c_kal_All,
&_supers_md_c_kal_All,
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
{&_mdt_c_kal_All,
&_eot_c_kal_All,
1,
{"All", 3},
&_rvo_c_kal_All,
sizeof (struct c_kal_All)
, 0,
(struct pym_class **) &_mr_m_kal_All,
&_med_c_kal_All,
&_subs_md_m_kal_All,
&_supers_md_m_kal_All,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_All = &_md_m_kal_All;
struct c_kal_State *_mr_m_kal_Condition;
struct c_kal_State _md_m_kal_Condition;
struct c_kal_Condition *_mr_c_kal_Condition;
/* Shares State's dispatch bucket but not its descriptor, so a Condition can still be told from a
   plain State by its class pointer. */
struct c_kal_Condition _md_c_kal_Condition =
{
{&_md_m_kal_Condition, KGC_ASI_CLASS_P,
{&_mdt_i_kal_Condition, &_eot_i_kal_Condition,
0,
{"Condition", 9},
&_rvo_i_kal_Condition,
sizeof (struct i_kal_Condition),
0,
(struct pym_class **) &_mr_c_kal_Condition,
&_med_i_kal_Condition,
&_subs_md_c_kal_Condition,
&_supers_md_c_kal_Condition,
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
{&_mdt_c_kal_Condition,
&_eot_c_kal_Condition,
1,
{"Condition", 9},
&_rvo_c_kal_Condition,
sizeof (struct c_kal_Condition)
, 0,
(struct pym_class **) &_mr_m_kal_Condition,
&_med_c_kal_Condition,
&_subs_md_m_kal_Condition,
&_supers_md_m_kal_Condition,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_Condition = &_md_m_kal_Condition;
struct c_kal_State *_mr_m_kal_ConditionClass;
struct c_kal_State _md_m_kal_ConditionClass;
struct c_kal_ConditionClass *_mr_c_kal_ConditionClass;
struct c_kal_ConditionClass _md_c_kal_ConditionClass =
{
{&_md_m_kal_ConditionClass, KGC_ASI_CLASS_P,
{&_mdt_i_kal_ConditionClass, &_eot_i_kal_ConditionClass,
0,
{"ConditionClass", 14},
&_rvo_i_kal_ConditionClass,
sizeof (struct i_kal_ConditionClass),
0,
(struct pym_class **) &_mr_c_kal_ConditionClass,
&_med_i_kal_ConditionClass,
&_subs_md_c_kal_ConditionClass,
&_supers_md_c_kal_ConditionClass,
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
{&_mdt_c_kal_ConditionClass,
&_eot_c_kal_ConditionClass,
1,
{"ConditionClass", 14},
&_rvo_c_kal_ConditionClass,
sizeof (struct c_kal_ConditionClass)
, 0,
(struct pym_class **) &_mr_m_kal_ConditionClass,
&_med_c_kal_ConditionClass,
&_subs_md_m_kal_ConditionClass,
&_supers_md_m_kal_ConditionClass,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_ConditionClass = &_md_m_kal_ConditionClass;
struct c_kal_State *_mr_m_kal_Runtime;
struct c_kal_State _md_m_kal_Runtime;
struct c_kal_Runtime *_mr_c_kal_Runtime;
/* The size covers the empty instance struct; the flags declared for Runtime are globals and take
   no room in any object. */
struct c_kal_Runtime _md_c_kal_Runtime =
{
{&_md_m_kal_Runtime, KGC_ASI_CLASS_P,
{&_mdt_i_kal_Runtime, &_eot_i_kal_Runtime,
0,
{"Runtime", 7},
&_rvo_i_kal_Runtime,
sizeof (struct i_kal_Runtime),
0,
(struct pym_class **) &_mr_c_kal_Runtime,
&_med_i_kal_Runtime,
&_subs_md_c_kal_Runtime,
&_supers_md_c_kal_Runtime,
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
{&_mdt_c_kal_Runtime,
&_eot_c_kal_Runtime,
1,
{"Runtime", 7},
&_rvo_c_kal_Runtime,
sizeof (struct c_kal_Runtime)
, 0,
(struct pym_class **) &_mr_m_kal_Runtime,
&_med_c_kal_Runtime,
&_subs_md_m_kal_Runtime,
&_supers_md_m_kal_Runtime,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_kal_Runtime = &_md_m_kal_Runtime;
struct c_kal_State *_mr_m_geo_Shape;
struct c_kal_State _md_m_geo_Shape;
struct c_geo_Shape *_mr_c_geo_Shape;
/* The instance size is written as 0 instead of sizeof (struct i_geo_Shape), so the size of a Shape
   cannot be read from here. Subclasses such as FastSquare state their own full size. */
struct c_geo_Shape _md_c_geo_Shape =
{
{&_md_m_geo_Shape, KGC_ASI_CLASS_P,
{&_mdt_i_geo_Shape, &_eot_i_geo_Shape,
0,
{"Shape", 5},
&_rvo_i_geo_Shape,
0,
0,
(struct pym_class **) &_mr_c_geo_Shape,
&_med_i_geo_Shape,
&_subs_md_c_geo_Shape,
&_supers_md_c_geo_Shape,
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
{&_mdt_c_geo_Shape,
&_eot_c_geo_Shape,
1,
{"Shape", 5},
&_rvo_c_geo_Shape,
sizeof (struct c_geo_Shape)
, 0,
(struct pym_class **) &_mr_m_geo_Shape,
&_med_c_geo_Shape,
&_subs_md_m_geo_Shape,
&_supers_md_m_geo_Shape,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Shape = &_md_m_geo_Shape;
/* Square's metaclass is announced, then FastSquare is defined, and Square's descriptor comes last. */
struct c_kal_State *_mr_m_geo_Square;
struct c_kal_State _md_m_geo_Square;
struct c_kal_State *_mr_m_prog_FastSquare;
struct c_kal_State _md_m_prog_FastSquare;
struct c_prog_FastSquare *_mr_c_prog_FastSquare;
/* FastSquare has its own descriptor as well, so it can be used under its own name; it holds the
   same dispatch, offset and reference tables as the Square descriptor below. */
struct c_prog_FastSquare _md_c_prog_FastSquare =
{
{&_md_m_prog_FastSquare, KGC_ASI_CLASS_P,
{&_mdt_i_prog_FastSquare, &_eot_i_prog_FastSquare,
0,
{"FastSquare", 10},
&_rvo_i_prog_FastSquare,
sizeof (struct i_prog_FastSquare),
0,
(struct pym_class **) &_mr_c_prog_FastSquare,
&_med_i_prog_FastSquare,
&_subs_md_c_prog_FastSquare,
&_supers_md_c_prog_FastSquare,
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
{&_mdt_c_prog_FastSquare,
&_eot_c_prog_FastSquare,
1,
{"FastSquare", 10},
&_rvo_c_prog_FastSquare,
sizeof (struct c_prog_FastSquare)
, 0,
(struct pym_class **) &_mr_m_prog_FastSquare,
&_med_c_prog_FastSquare,
&_subs_md_m_prog_FastSquare,
&_supers_md_m_prog_FastSquare,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_prog_FastSquare = &_md_m_prog_FastSquare;
struct c_geo_Square *_mr_c_geo_Square;
/* This is how posing works: the name stays Square, but methods, offsets, references and size are
   FastSquare's. An object created through Square is then large enough for speed, and area_i on it
   runs i_prog_FastSquare_area_i. Using the size of struct i_geo_Square here would let FastSquare
   methods write past the object. */
struct c_geo_Square _md_c_geo_Square =
{
{&_md_m_geo_Square, KGC_ASI_CLASS_P,
{&_mdt_i_prog_FastSquare, &_eot_i_prog_FastSquare,
0,
{"Square", 6},
&_rvo_i_prog_FastSquare,
sizeof (struct i_prog_FastSquare),
0,
(struct pym_class **) &_mr_c_geo_Square,
&_med_i_prog_FastSquare,
&_subs_md_c_prog_FastSquare,
&_supers_md_c_prog_FastSquare,
0,
0,
0,
0
}},

};
struct c_geo_Square *_mr_c_geo_Square = &_md_c_geo_Square;
/* On the class side the tables are FastSquare's too, but the subclass and superclass lists are
   those of Square's metaclass. */
struct c_kal_State _md_m_geo_Square = {{
&_md_m_kal_State,
KGC_ASI_META_CLASS_P,
{&_mdt_c_prog_FastSquare,
&_eot_c_prog_FastSquare,
1,
{"Square", 6},
&_rvo_c_prog_FastSquare,
sizeof (struct c_prog_FastSquare)
, 0,
(struct pym_class **) &_mr_m_geo_Square,
&_med_c_prog_FastSquare,
&_subs_md_m_geo_Square,
&_supers_md_m_geo_Square,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Square = &_md_m_geo_Square;
/* Keeps Square's original methods reachable. A superclass call from FastSquare cannot go through
   _md_c_geo_Square, whose tables are now FastSquare's: area_i would find itself again and never
   end. This record supplies bucket 5, where slot 6 is i_geo_Square_area_i. Only the dispatch and
   offset tables are given; the remaining info fields are 0, so it serves for lookups and not as a
   full class. */
static struct pym_class _own_sr_i_prog_FastSquare_i_geo_Square = {(struct pym_class *) &_md_m_geo_Square, KGC_ASI_CLASS_P, {{&_mdt_i_geo_Square, &_eot_i_geo_Square}}};
/* External so that method code can load it; the cast picks the class layout that starts with the
   same fields. The record itself stays private to this file. */
struct _es_c_kal_State *_sr_i_prog_FastSquare_i_geo_Square = (struct _es_c_kal_State *) &_own_sr_i_prog_FastSquare_i_geo_Square;
struct c_kal_State *_mr_m_geo_Named;
struct c_kal_State _md_m_geo_Named;
struct c_geo_Named *_mr_c_geo_Named;
/* The explicit mark flag stands in the field after the size, on account of the untyped name
   pointer. */
struct c_geo_Named _md_c_geo_Named =
{
{&_md_m_geo_Named, KGC_ASI_CLASS_P,
{&_mdt_i_geo_Named, &_eot_i_geo_Named,
0,
{"Named", 5},
&_rvo_i_geo_Named,
sizeof (struct i_geo_Named),
KGC_ASI_EXPLICIT_MARK_P,
(struct pym_class **) &_mr_c_geo_Named,
&_med_i_geo_Named,
&_subs_md_c_geo_Named,
&_supers_md_c_geo_Named,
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
{&_mdt_c_geo_Named,
&_eot_c_geo_Named,
1,
{"Named", 5},
&_rvo_c_geo_Named,
sizeof (struct c_geo_Named)
, 0,
(struct pym_class **) &_mr_m_geo_Named,
&_med_c_geo_Named,
&_subs_md_m_geo_Named,
&_supers_md_m_geo_Named,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Named = &_md_m_geo_Named;
struct c_kal_State *_mr_m_geo_Colored;
struct c_kal_State _md_m_geo_Colored;
struct c_geo_Colored *_mr_c_geo_Colored;
/* No flag is needed, as color is an integer and the class pointer is in the reference list. */
struct c_geo_Colored _md_c_geo_Colored =
{
{&_md_m_geo_Colored, KGC_ASI_CLASS_P,
{&_mdt_i_geo_Colored, &_eot_i_geo_Colored,
0,
{"Colored", 7},
&_rvo_i_geo_Colored,
sizeof (struct i_geo_Colored),
0,
(struct pym_class **) &_mr_c_geo_Colored,
&_med_i_geo_Colored,
&_subs_md_c_geo_Colored,
&_supers_md_c_geo_Colored,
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
{&_mdt_c_geo_Colored,
&_eot_c_geo_Colored,
1,
{"Colored", 7},
&_rvo_c_geo_Colored,
sizeof (struct c_geo_Colored)
, 0,
(struct pym_class **) &_mr_m_geo_Colored,
&_med_c_geo_Colored,
&_subs_md_m_geo_Colored,
&_supers_md_m_geo_Colored,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Colored = &_md_m_geo_Colored;
struct c_kal_State *_mr_m_geo_Printable;
struct c_kal_State _md_m_geo_Printable;
struct c_geo_Printable *_mr_c_geo_Printable;
/* Size 0 and no references: Printable lends methods to other classes and has no object layout of
   its own. */
struct c_geo_Printable _md_c_geo_Printable =
{
{&_md_m_geo_Printable, KGC_ASI_CLASS_P,
{&_mdt_i_geo_Printable, &_eot_i_geo_Printable,
0,
{"Printable", 9},
&_rvo_i_geo_Printable,
sizeof (struct i_geo_Printable),
0,
(struct pym_class **) &_mr_c_geo_Printable,
&_med_i_geo_Printable,
&_subs_md_c_geo_Printable,
&_supers_md_c_geo_Printable,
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
{&_mdt_c_geo_Printable,
&_eot_c_geo_Printable,
1,
{"Printable", 9},
&_rvo_c_geo_Printable,
sizeof (struct c_geo_Printable)
, 0,
(struct pym_class **) &_mr_m_geo_Printable,
&_med_c_geo_Printable,
&_subs_md_m_geo_Printable,
&_supers_md_m_geo_Printable,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_geo_Printable = &_md_m_geo_Printable;
struct c_kal_State *_mr_m_prog_Label;
struct c_kal_State _md_m_prog_Label;
struct c_prog_Label *_mr_c_prog_Label;
/* Label inherits Named's untyped pointer and with it the need for explicit marking, although it
   adds no field itself. A flag does not pass down by itself; each descriptor has to state it. */
struct c_prog_Label _md_c_prog_Label =
{
{&_md_m_prog_Label, KGC_ASI_CLASS_P,
{&_mdt_i_prog_Label, &_eot_i_prog_Label,
0,
{"Label", 5},
&_rvo_i_prog_Label,
sizeof (struct i_prog_Label),
KGC_ASI_EXPLICIT_MARK_P,
(struct pym_class **) &_mr_c_prog_Label,
&_med_i_prog_Label,
&_subs_md_c_prog_Label,
&_supers_md_c_prog_Label,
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
{&_mdt_c_prog_Label,
&_eot_c_prog_Label,
1,
{"Label", 5},
&_rvo_c_prog_Label,
sizeof (struct c_prog_Label)
, 0,
(struct pym_class **) &_mr_m_prog_Label,
&_med_c_prog_Label,
&_subs_md_m_prog_Label,
&_supers_md_m_prog_Label,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_prog_Label = &_md_m_prog_Label;
struct c_kal_State *_mr_m_prog_Main;
struct c_kal_State _md_m_prog_Main;
struct c_prog_Main *_mr_c_prog_Main;
/* Main's instance size covers the State part and count; its class variables are outside the
   object. */
struct c_prog_Main _md_c_prog_Main =
{
{&_md_m_prog_Main, KGC_ASI_CLASS_P,
{&_mdt_i_prog_Main, &_eot_i_prog_Main,
0,
{"Main", 4},
&_rvo_i_prog_Main,
sizeof (struct i_prog_Main),
0,
(struct pym_class **) &_mr_c_prog_Main,
&_med_i_prog_Main,
&_subs_md_c_prog_Main,
&_supers_md_c_prog_Main,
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
{&_mdt_c_prog_Main,
&_eot_c_prog_Main,
1,
{"Main", 4},
&_rvo_c_prog_Main,
sizeof (struct c_prog_Main)
, 0,
(struct pym_class **) &_mr_m_prog_Main,
&_med_c_prog_Main,
&_subs_md_m_prog_Main,
&_supers_md_m_prog_Main,
0,
0,
0,
0
}}};
struct c_kal_State *_mr_m_prog_Main = &_md_m_prog_Main;

/* flag begins at offset 16 and takes the one byte that is left, hence 17. This number and the
   array length below must agree. */
int pym_thread_local_size = 17;
/* Starting values for the thread variables, all zero. The alignment of 16 makes the offsets 0 and
   8 suitable for 8-byte values. */
static char pym_thread_data[17] __attribute__ ((aligned (16)));
char *pym_start_thread_data = &pym_thread_data[0];
/* Two buckets per dispatch table. The next variable, in spite of its name, holds 16, which is the
   number of slots in one bucket. */
int num_buckets = 2;
int pym_num_buckets = 16;
/* Lists the classes of the whole program, Top and Any included, which the unit lists further down
   omit. Metaclasses are reached through the class pointers. */
struct pym_metas pym_metas_def = {{16, 0}, {
(void *) &_md_c__builtin__Top,
(void *) &_md_c__builtin__Any,
(void *) &_md_c_kal_State,
(void *) &_md_c_kal_ByteString,
(void *) &_md_c_kal_All,
(void *) &_md_c_kal_Condition,
(void *) &_md_c_kal_ConditionClass,
(void *) &_md_c_kal_Runtime,
(void *) &_md_c_geo_Shape,
(void *) &_md_c_geo_Square,
(void *) &_md_c_geo_Named,
(void *) &_md_c_geo_Colored,
(void *) &_md_c_geo_Printable,
(void *) &_md_c_prog_Label,
(void *) &_md_c_prog_FastSquare,
(void *) &_md_c_prog_Main,
}};
struct pym_metas *pym_metas = &pym_metas_def;

/* Pairs the load function with the address of Main's reference variable, not its descriptor, so a
   redirected reference is seen at the time of use. */
static struct pymd_load_imp load_imps[] = {
{c_prog_Main_load_r, (void *) &_mr_c_prog_Main}
};

/* Order is the record to use, then the subclass, then the superclass. The first entry is the
   address of the pointer variable, so the pointer itself can be replaced. */
static struct pymd_super super_refs[] = {
{(void *) &_sr_i_prog_FastSquare_i_geo_Square, (void *) &_mr_c_prog_FastSquare, (void *) &_mr_c_geo_Square}
};

/* Class side and instance side alternate per class; the unit record gives the length 12
   separately. */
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

static struct pym_class *pymd_metas_kal[] = {
(void *) &_md_c_kal_State,
(void *) &_md_c_kal_Runtime,
(void *) &_md_c_kal_Condition,
(void *) &_md_c_kal_ConditionClass,
(void *) &_md_c_kal_ByteString,
(void *) &_md_c_kal_All
};

static struct pymd_unit _ud_kal = {
{"kal", 3},
pymd_extensions_kal, 12,
pymd_metas_kal, 6
};

/* Three classes with two extensions each, which gives the 6 in _ud_prog. */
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

/* Printable's two extensions are not next to each other in this list, but all ten belonging to the
   five geo classes are present. */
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

static struct pymd_unit _ud_geo = {
{"geo", 3},
pymd_extensions_geo, 10,
pymd_metas_geo, 5
};

/* Units stand in dependency order: geo builds on kal, and prog on geo. Keep a new unit behind the
   ones it uses. */
static struct pymd_unit *pymd_units[] = {
&_ud_kal,
&_ud_geo,
&_ud_prog
};

/* Each pair is the posing class followed by the class it replaces. Class and metaclass need a pair
   each, as instance methods and class methods are looked up in different descriptors. */
static struct pymd_poser posers[] =
{{(void *) &_md_c_prog_FastSquare, (void *) &_md_c_geo_Square}
,{(void *) &_md_m_prog_FastSquare, (void *) &_md_m_geo_Square}};
/* The record through which the runtime can find everything above: units, selectors, the dynamic
   map, superclass records, load functions, the starting method and class, and the posers. Each
   count follows its table and is written by hand. The start entry names i_main_r and the variable
   that refers to Main. */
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

/*
 * Static metadata for a module that supplies the unit prog with its classes Label, FastSquare and
 * Main. Selector descriptors come first, then string constants, then class and metaclass
 * descriptors, and last the tables that collect them. Nothing here executes: pym_module_info at
 * the bottom is the root, and everything is reached from it by pointer and count. FastSquare poses
 * as geo's Square, so the tables also take the addresses of Square's descriptors, which have to be
 * supplied at link time.
 */
#include "prog-r.h"
struct pymd_selector _sd_i_main_r =
 {0, {"i_main_r", 8}, &_atd_r, &_atd_};
struct pymd_selector _sd_x_area_i =
 {0, {"x_area_i", 8}, &_atd_, &_atd_i};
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
/* The leading 7 has to match the number of pointers listed after it. */
static struct pymd_selectors selectors = {{7, 0}, {
&_sd_i_main_r,
&_sd_x_area_i,
&_sd_i_count_i,
&_sd_i_first_i,
&_sd_i_second_i,
&_sd_i_third_i,
&_sd_i_speed_i,
}};
static struct i_kal_ByteString _dst_Main_shape = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {5, (void *) "shape"}};
/* Length 9 counts the characters left after escape processing: say (3), a space (1), hi with its
   two quotes (4) and one backslash (1). */
static struct i_kal_ByteString _dst_Main_hi = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {9, (void *) "say \"hi\"\\"}};
struct i_kal_ByteString *_cst_Main_shape = &_dst_Main_shape;
struct i_kal_ByteString *_cst_Main_hi = &_dst_Main_hi;

static struct pymd_selector_map dynamic_selectors[] = {
{&_sd_x_area_i, &_sd_i_area_i},
};
extern struct pymd_extension _ed_c_prog_Label;
extern struct pymd_extension _ed_i_prog_Label;
extern struct pymd_extension _ed_c_prog_FastSquare;
extern struct pymd_extension _ed_i_prog_FastSquare;
kal_int c_prog_Main_loads;
int _zso_c_prog_Main_current = 0;
int _zso_c_prog_Main_ratio = 8;
void * c_prog_Main_buffer;
int _zso_c_prog_Main_flag = 16;
extern struct pymd_extension _ed_c_prog_Main;
extern struct pymd_extension _ed_i_prog_Main;
/* The uninitialised lines are tentative definitions, which C merges with the initialised ones
   further down. C++ has no such rule, so this must be compiled as C. */
struct c_kal_State *_mr_m_prog_Label;
struct c_kal_State _md_m_prog_Label;
struct c_prog_Label *_mr_c_prog_Label;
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
struct c_kal_State *_mr_m_prog_FastSquare;
struct c_kal_State _md_m_prog_FastSquare;
struct c_prog_FastSquare *_mr_c_prog_FastSquare;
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
/* Points straight at Square's own descriptor instead of going through _mr_c_geo_Square, so it
   starts out naming the real Square even though FastSquare poses as it. */
struct _es_c_kal_State *_sr_i_prog_FastSquare_i_geo_Square = &_md_c_geo_Square.c_kal_State;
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
extern void c_prog_Main_load_r ();

static struct pymd_load_imp load_imps[] = {
{c_prog_Main_load_r, (void *) &_mr_c_prog_Main}
};

/* Stores addresses of the pointer variables, not their values, so a reader of the table can both
   fetch the current classes and rewrite the super reference. */
static struct pymd_super super_refs[] = {
{(void *) &_sr_i_prog_FastSquare_i_geo_Square, (void *) &_mr_c_prog_FastSquare, (void *) &_mr_c_geo_Square}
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

static struct pymd_unit *pymd_units[] = {
&_ud_prog
};

/* Posing is listed twice, once for the class pair and once for the metaclass pair, and the module
   record counts both. */
static struct pymd_poser posers[] =
{{(void *) &_md_c_prog_FastSquare, (void *) &_md_c_geo_Square}
,{(void *) &_md_m_prog_FastSquare, (void *) &_md_m_geo_Square}};
/* The 0, 0 pair is where a main program would give its entry selector and class; this module has
   neither. */
struct pymd_module pym_module_info = {
pymd_units,
1,
&selectors,
dynamic_selectors, 1,
super_refs, 1,
load_imps, 1,
0, 0,
posers, 2
};

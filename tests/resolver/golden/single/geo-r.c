/*
 * Describes the geo unit to the runtime as static data and registers it at program start.
 * Selectors, constant strings and a class and metaclass descriptor per class are plain globals
 * that point at one another, and the unit and module records near the end gather their addresses.
 * Dispatch tables, offset tables, sizes and hierarchy links are left 0 in these descriptors. The
 * constructor hands the module record to pym_resolve_module, after making sure kal is registered,
 * since the geo metaclasses point at kal's root metaclass.
 */
#include "geo-r.h"
/* A type list is a count followed by that many type tags, so the count must change together with
   the braces. */
struct pymd_selector_args _atd_geo_ = {0, {}};
struct pymd_selector_args _atd_geo_r = {1, {PYM_TE_REFERENCE}};
struct pymd_selector_args _atd_geo_i = {1, {PYM_TE_INT}};
/* The first field is 0 in all nine selectors here, so it cannot tell them apart; the text and the
   two type lists do. The 8 is the text length without the terminating NUL. */
struct pymd_selector _sd_geo_v_load_r =
 {0, {"v_load_r", 8}, &_atd_geo_r, &_atd_geo_};
struct pymd_selector _sd_geo_i_area_i =
 {0, {"i_area_i", 8}, &_atd_geo_, &_atd_geo_i};
struct pymd_selector _sd_geo_i_perimeter_i =
 {0, {"i_perimeter_i", 13}, &_atd_geo_, &_atd_geo_i};
struct pymd_selector _sd_geo_i_corner_r =
 {0, {"i_corner_r", 10}, &_atd_geo_, &_atd_geo_r};
struct pymd_selector _sd_geo_i_sides_i =
 {0, {"i_sides_i", 9}, &_atd_geo_, &_atd_geo_i};
struct pymd_selector _sd_geo_i_describe_r =
 {0, {"i_describe_r", 12}, &_atd_geo_, &_atd_geo_r};
struct pymd_selector _sd_geo_i_tag_i =
 {0, {"i_tag_i", 7}, &_atd_geo_, &_atd_geo_i};
struct pymd_selector _sd_geo_i_name_r =
 {0, {"i_name_r", 8}, &_atd_geo_, &_atd_geo_r};
struct pymd_selector _sd_geo_i_color_i =
 {0, {"i_color_i", 9}, &_atd_geo_, &_atd_geo_i};
/* The 9 must equal the number of entries below, as nothing else marks the end of the list. */
static struct pymd_selectors selectors = {{9, 0}, {
&_sd_geo_v_load_r,
&_sd_geo_i_area_i,
&_sd_geo_i_perimeter_i,
&_sd_geo_i_corner_r,
&_sd_geo_i_sides_i,
&_sd_geo_i_describe_r,
&_sd_geo_i_tag_i,
&_sd_geo_i_name_r,
&_sd_geo_i_color_i,
}};
/* A constant string is laid out like a live ByteString object: class pointer, collector word, then
   length and bytes. Length comes first here, whereas the names in class descriptors put the text
   first. */
static struct i_kal_ByteString _dst_Square_name = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {5, (void *) "shape"}};
static struct i_kal_ByteString _dst_Printable_name = {{(c_kal_State) &_md_c_kal_ByteString, KGC_BLACK}, {9, (void *) "printable"}};
struct i_kal_ByteString *_cst_Square_name = &_dst_Square_name;
/* Square and Shape use the same text, so both references share one object and compare equal as
   pointers. */
struct i_kal_ByteString *_cst_Shape_name = &_dst_Square_name;
struct i_kal_ByteString *_cst_Printable_name = &_dst_Printable_name;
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
/* These tentative definitions let the class, the metaclass and their reference variables take each
   other's addresses; the initialized definitions follow below. C allows this, C++ does not. */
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
/* A metaclass differs from its class in three ways: its own class is _md_m_kal_State, it carries
   the metaclass flag, and its third info field is 1 instead of 0. */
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
struct c_kal_State *_mr_m_geo_Square;
struct c_kal_State _md_m_geo_Square;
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
struct c_kal_State *_mr_m_geo_Named;
struct c_kal_State _md_m_geo_Named;
struct c_geo_Named *_mr_c_geo_Named;
/* Named is the one geo class flagged for explicit marking. Its instance data holds a plain void
   pointer. */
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

/* Metaclasses are not listed, but each can be reached through the first field of its class. */
static struct pym_class *pymd_metas_geo[] = {
(void *) &_md_c_geo_Square,
(void *) &_md_c_geo_Shape,
(void *) &_md_c_geo_Named,
(void *) &_md_c_geo_Colored,
(void *) &_md_c_geo_Printable
};

/* The counts 10 and 5 are written by hand against the two arrays above, so adding a class means
   changing both the arrays and these numbers. */
static struct pymd_unit _ud_geo = {
{"geo", 3},
pymd_extensions_geo, 10,
pymd_metas_geo, 5
};

static struct pymd_unit *pymd_units[] = {
&_ud_geo
};

/* The pairs of zeros are optional tables with their counts; this unit supplies none of them. */
struct pymd_module pym_module_info_geo = {
pymd_units,
1,
&selectors,
0, 0,
0, 0,
0, 0,
0, 0,
0, 0
};

void pym_register_unit_geo (void) __attribute__ ((constructor));
void pym_register_unit_kal (void);

void
pym_register_unit_geo (void)
{
  /* The function can run twice, once as a constructor and once through a call from a dependent
     unit, so the flag makes the second run a no-op. It is set before the calls below, which also
     stops re-entry. */
  static char initialized = 0;
  if (initialized)
    return;
  initialized = 1;
  /* The order of constructors in different object files cannot be relied on, so kal is registered
     by a direct call. If it already ran, its own flag returns at once. */
  pym_register_unit_kal ();
  pym_resolve_module (&pym_module_info_geo);
}

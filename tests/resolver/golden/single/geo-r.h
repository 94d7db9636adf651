/*
 * Declares the object layouts, descriptors and selectors of the geo unit for code that includes
 * it. An instance struct is built from one _es_ part per class in the ancestry, with the kal State
 * part first, so a subclass extends its parent's layout. The _md_ names are descriptors and the
 * _mr_ names are pointers to them or to instance types. It builds on kal-r.h, which supplies the
 * State parts.
 */
#ifndef __include_geo_resolved
#define __include_geo_resolved
#ifndef CURRENT_UNIT
/* Set before kal-r.h is included, whose own guarded definition then leaves it alone. An including
   file that already defined it, as prog-r.h does, keeps its value. */
#define CURRENT_UNIT geo
#endif
#include <kal/pym.h>
#include <kal/kal-r.h>
extern struct pymd_selector_args _atd_geo_;
extern struct pymd_selector_args _atd_geo_r;
extern struct pymd_selector_args _atd_geo_i;
extern struct pymd_selector _sd_geo_v_load_r;
extern struct pymd_selector _sd_geo_i_area_i;
extern struct pymd_selector _sd_geo_i_perimeter_i;
extern struct pymd_selector _sd_geo_i_corner_r;
extern struct pymd_selector _sd_geo_i_sides_i;
extern struct pymd_selector _sd_geo_i_describe_r;
extern struct pymd_selector _sd_geo_i_tag_i;
extern struct pymd_selector _sd_geo_i_name_r;
extern struct pymd_selector _sd_geo_i_color_i;
/* The bare name is a pointer type and the name after struct is the object itself; C keeps tags and
   typedefs in separate name spaces, so both can coexist. */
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
extern unsigned int _ei_i_geo_Shape;
struct _es_i_geo_Shape { kal_int size; };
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
/* The value exceeds the 32-bit limit of 2147483647, hence the LL suffix. */
#define i_geo_Square_Big 10000000000LL
extern unsigned int _ei_i_geo_Square;
/* twin refers to another object, so the offset tables for references list it beside the class
   pointer. */
struct _es_i_geo_Square { kal_int corners; struct i_geo_Square *twin; };
/* The State and Shape parts come in the same order as in struct i_geo_Shape, so code that reaches
   size through a Shape layout finds it at the same place. */
struct i_geo_Square
{
struct _es_i_kal_State i_kal_State;
struct _es_i_geo_Shape i_geo_Shape;
struct _es_i_geo_Square i_geo_Square;
};

extern struct i_geo_Square *_mr_i_geo_Square;
extern unsigned int _ei_c_geo_Square;
struct c_geo_Square
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_geo_Square *_mr_c_geo_Square;
extern struct c_kal_State *_mr_m_geo_Square;
extern struct c_geo_Square _md_c_geo_Square;
extern struct c_kal_State _md_m_geo_Square;
extern unsigned int _ei_i_geo_Named;
/* name is untyped and is not listed among the reference offsets; the class carries the explicit
   mark flag instead. */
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
/* Printable adds no instance data, not even a State part. An empty struct is a GNU C extension and
   has size 0 there. */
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
#endif

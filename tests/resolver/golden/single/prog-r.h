/*
 * Declares the layouts, descriptors, selectors and class variables of the prog unit, which extends
 * the geo classes. Instance structs repeat the parent parts in ancestry order and append their
 * own, with a single State part at the front. Class variables of Main are globals, except for
 * three that are represented by an integer offset into a per-thread block.
 */
#ifndef __include_prog_resolved
#define __include_prog_resolved
#ifndef CURRENT_UNIT
/* Defined ahead of geo-r.h, so that neither geo-r.h nor kal-r.h sets its own unit name. */
#define CURRENT_UNIT prog
#endif
#include <kal/pym.h>
#include <geo/geo-r.h>
extern struct pymd_selector_args _atd_prog_;
extern struct pymd_selector_args _atd_prog_r;
extern struct pymd_selector_args _atd_prog_i;
extern struct pymd_selector _sd_prog_v_load_r;
extern struct pymd_selector _sd_prog_i_tag_i;
extern struct pymd_selector _sd_prog_i_main_r;
extern struct pymd_selector _sd_prog_x_area_i;
extern struct pymd_selector _sd_prog_i_area_i;
extern struct pymd_selector _sd_prog_i_count_i;
extern struct pymd_selector _sd_prog_i_first_i;
extern struct pymd_selector _sd_prog_i_second_i;
extern struct pymd_selector _sd_prog_i_third_i;
extern struct pymd_selector _sd_prog_i_speed_i;
typedef struct i_prog_Label *i_prog_Label;
typedef struct c_prog_Label *c_prog_Label;
typedef struct i_prog_FastSquare *i_prog_FastSquare;
typedef struct c_prog_FastSquare *c_prog_FastSquare;
typedef struct i_prog_Main *i_prog_Main;
typedef struct c_prog_Main *c_prog_Main;
extern unsigned int _ei_i_prog_Label;
/* Label has two parents with data but one State part. Named's part sits where it does in struct
   i_geo_Named, while Colored's part is pushed back by the name pointer, so color is at a different
   offset here than in struct i_geo_Colored. Code shared with Colored must look the offset up. */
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
extern unsigned int _ei_i_prog_FastSquare;
struct _es_i_prog_FastSquare { kal_int speed; };
/* The first three parts equal struct i_geo_Square, and speed is appended, so Square code can work
   on a FastSquare unchanged. */
struct i_prog_FastSquare
{
struct _es_i_kal_State i_kal_State;
struct _es_i_geo_Shape i_geo_Shape;
struct _es_i_geo_Square i_geo_Square;
struct _es_i_prog_FastSquare i_prog_FastSquare;
};

extern struct i_prog_FastSquare *_mr_i_prog_FastSquare;
extern unsigned int _ei_c_prog_FastSquare;
struct c_prog_FastSquare
{
struct _es_c_kal_State c_kal_State;
};

extern struct c_prog_FastSquare *_mr_c_prog_FastSquare;
extern struct c_kal_State *_mr_m_prog_FastSquare;
extern struct c_prog_FastSquare _md_c_prog_FastSquare;
extern struct c_kal_State _md_m_prog_FastSquare;
extern unsigned int _ei_i_prog_Main;
struct _es_i_prog_Main { kal_int count; };
struct i_prog_Main
{
struct _es_i_kal_State i_kal_State;
struct _es_i_prog_Main i_prog_Main;
};

extern struct i_prog_Main *_mr_i_prog_Main;
extern kal_int c_prog_Main_loads;
/* Holds a byte offset, not the variable's value; prog-r.c sets 0, 8 and 16 for current, ratio and
   flag. */
extern int _zso_c_prog_Main_current;
extern int _zso_c_prog_Main_ratio;
/* Unlike its neighbours, buffer is a single pointer shared by the whole process. */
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

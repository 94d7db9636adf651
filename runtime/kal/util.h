/* Stand-in run-time utilities used by checked generated code.  */
#ifndef KAL_UTIL_H
#define KAL_UTIL_H

#include <kal/pym.h>

/* The address of the extension with identity EID inside OBJ.  */
void *pym_ext_address (void *obj, unsigned int eid);

#endif

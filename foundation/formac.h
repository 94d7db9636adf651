// formac: the system's formatter. Writes to any output stream, to a new
// mutable string (null stream) or to the standard output (the symbol t), and
// answers the stream written to. "%@" prints an object plainly, "%#" in its
// quoted, re-readable form; d u o x X c s p e f g take the size letters l
// (C long) and q (64 bits); a width and the "-" flag act on e f g only, a
// precision on f only: integers, strings and objects are never padded.
// "%p" writes 16 lower-case hexadecimal digits.
#pragma once

#include <cstddef>

#include "foundation/ZSFmtArg.h"

class ZSObject;
class ZSVector;

// The formatter itself. With an argument vector (the interpreter's formac)
// the typed arguments are unused. fmtObject is the format as an object for
// the error messages; it may be null, in which case one is made on demand.
ZSObject* formac_core(ZSObject* stream, const char* fmt, size_t len, ZSObject* fmtObject,
                      ZSFmtArgs args, ZSVector* argv);
ZSObject* vformac(ZSObject* stream, const char* fmt, ZSFmtArgs args);
// The format as a string object (ZSString, ZSMutableString, constant string).
ZSObject* vformac(ZSObject* stream, ZSObject* fmt, ZSFmtArgs args);

template <class... A> ZSObject* formac(ZSObject* stream, const char* fmt, const A&... args) {
    const ZSFmtArg a[] = {ZSFmtArg(args)..., ZSFmtArg(0)};
    return vformac(stream, fmt, ZSFmtArgs(a, sizeof...(A)));
}
template <class... A> ZSObject* formac(ZSObject* stream, ZSObject* fmt, const A&... args) {
    const ZSFmtArg a[] = {ZSFmtArg(args)..., ZSFmtArg(0)};
    return vformac(stream, fmt, ZSFmtArgs(a, sizeof...(A)));
}

// print:quoted: of an object; null prints nil (unquoted).
void print_object(ZSObject* obj, ZSObject* stream, bool quoted);
// printListElement:quoted: of an object; for null, of the string "nil".
void print_list_element(ZSObject* obj, ZSObject* stream, bool quoted);
// Each element of a list, after a blank.
void print_list_elements(ZSObject* list, ZSObject* stream, bool quoted);
// The quoted printed form as a C string (a debugging aid; the buffer belongs
// to a collected string).
const char* object_c_string(ZSObject* obj);
// eval of an object, null for null.
ZSObject* eval_or_nil(ZSObject* obj);

// Compares n bytes folding a-z to upper case: 0 when equal, else 1 when the
// first differing byte of a is greater (as signed bytes, unfolded), else -1.
int compare_bytes_nocase(const char* a, const char* b, int n);
// Clips (start, length) to [lower, lower + count); length -1 means to the end.
void clip_range(int lower, int count, int* start, int* length);
// User plus system processor time of the process, in seconds.
double cpu_time();

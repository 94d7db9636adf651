// formac: the system's formatter. Writes to any output stream, to a new
// mutable string (null stream) or to the standard output (the symbol t).
// "%@" prints an object plainly, "%#" in its quoted, re-readable form.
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

// print:quoted: of an object; null prints nil.
void print_object(ZSObject* obj, ZSObject* stream, bool quoted);
void print_list_element(ZSObject* obj, ZSObject* stream, bool quoted);

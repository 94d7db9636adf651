// Temporary root behaviour until formatted printing exists: messages are
// printed raw and errors end the process.
#include <cstdio>
#include <cstdlib>

#include "foundation/ZSObject.h"

void ZSObject::print(ZSObject*, bool) {}
void ZSObject::printListElement(ZSObject*, bool) {}
void ZSClass::print(ZSObject*, bool) {}

void ZSObject::errorv(const char* fmt, ZSFmtArgs) {
    fprintf(stderr, "#<%s %p>: %s\n", zsClass()->name, (void*)this, fmt);
    exit(1);
}
ZSObject* ZSObject::warningv(const char* fmt, ZSFmtArgs) {
    fprintf(stderr, "#<%s %p>: %s\n", zsClass()->name, (void*)this, fmt);
    return this;
}

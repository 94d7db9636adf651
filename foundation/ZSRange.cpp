#include "foundation/ZSRange.h"

#include "foundation/formac.h"

ZS_DEFINE_CLASS(ZSRange);

ZSRange* ZSRange::rangeWithStart(int start, int length) {
    return gcAlloc<ZSRange>()->initWithStart(start, length);
}

ZSRange* ZSRange::rangeWithStartEnd(int start, int end) {
    return gcAlloc<ZSRange>()->initWithStart(start, end - start);
}

ZSRange* ZSRange::initWithStart(int start, int length) {
    start_ = start;
    length_ = length;
    return this;
}

void ZSRange::print(ZSObject* stream, bool) { formac(stream, "(%d, %d)", start_, length_); }

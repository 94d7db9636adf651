/*
 * Makes and prints ranges, and converts between their int fields and number objects.
 */
#include "foundation/ZSRange.h"

#include "foundation/ZSNumber.h"
#include "foundation/formac.h"

ZS_DEFINE_CLASS(ZSRange);

ZSNumber* zs_int_number(int n) {
    // The number itself is the index, -1 included, so zs_small_integers must accept a subscript of
    // -1.
    if (n >= -1 && n <= 9 && zs_small_integers) return zs_small_integers[n];
    return ZSNumber::numberWithInt(n);
}

// The int value of a number; null, like a message to null, answers 0.
static int int_value(ZSNumber* n) { return n ? n->intValue() : 0; }

ZSRange* ZSRange::rangeWithStart(int start, int length) {
    return gcAlloc<ZSRange>()->initWithStart(start, length);
}

ZSRange* ZSRange::rangeWithStartEnd(int start, int end) {
    // The end is exclusive: start 3 and end 7 store length 4.
    return gcAlloc<ZSRange>()->initWithStart(start, end - start);
}

ZSRange* ZSRange::initWithStart(int start, int length) {
    start_ = start;
    length_ = length;
    return this;
}

void ZSRange::print(ZSObject* stream, bool) { formac(stream, "(%d, %d)", start_, length_); }

ZSNumber* ZSRange::start() const { return zs_int_number(start_); }
ZSNumber* ZSRange::objectLength() const { return zs_int_number(length_); }
ZSNumber* ZSRange::end() const { return ZSNumber::numberWithInt(_end()); }
void ZSRange::setStart(ZSNumber* n) { _setStart(int_value(n)); }
void ZSRange::setLength(ZSNumber* n) { _setLength(int_value(n)); }
// The length is measured from the current start, so set the start first. Moving it later keeps the
// length and shifts the end.
void ZSRange::setEnd(ZSNumber* n) { _setEnd(int_value(n)); }

// A start and a length over a sequence; length -1 means up to the end.
#pragma once

#include "foundation/ZSObject.h"

class ZSNumber;

// A number object for n: the shared small integer for -1 to 9 once those
// exist, else a new one.
ZSNumber* zs_int_number(int n);

class ZSRange : public ZSObject {
    ZS_CLASS(ZSRange, ZSObject)
public:
    int start_ = 0;
    int length_ = 0;

    static ZSRange* rangeWithStart(int start, int length);
    static ZSRange* rangeWithStartEnd(int start, int end);
    ZSRange* initWithStart(int start, int length);

    int _start() const { return start_; }
    int length() const { return length_; }
    // -1 when the range runs to the end.
    int _end() const { return length_ == -1 ? -1 : start_ + length_; }
    void _setStart(int start) { start_ = start; }
    void _setLength(int length) { length_ = length; }
    // -1 makes the range run to the end.
    void _setEnd(int end) { length_ = end == -1 ? -1 : end - start_; }
    // The same with number objects; end() is always a new number.
    ZSNumber* start() const;
    ZSNumber* objectLength() const;
    ZSNumber* end() const;
    void setStart(ZSNumber* start);
    void setLength(ZSNumber* length);
    void setEnd(ZSNumber* end);

    void print(ZSObject* stream, bool quoted) override;
};

// A start and a length over a sequence; length -1 means up to the end.
#pragma once

#include "foundation/ZSObject.h"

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

    void print(ZSObject* stream, bool quoted) override;
};

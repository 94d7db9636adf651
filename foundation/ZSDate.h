// A point in time: seconds since the epoch (1970-01-01 00:00:00 UTC) with a
// fraction. Printed in local time as year-month-day hour:minute:second.micro
// (no leading zeros), or through a strftime format in universal time.
#pragma once

#include <sys/time.h>

#include "foundation/ZSObject.h"

class ZSNumber;
class ZSMutableString;

class ZSDate : public ZSObject {
    ZS_CLASS(ZSDate, ZSObject)
public:
    double when = 0;

    static ZSDate* now();
    static ZSDate* dateWithInterval(double seconds);
    static ZSDate* dateWithUnixTime(int seconds);
    static ZSDate* dateWithTimeval(const struct timeval* tv);
    // The number's unsignedLongValue, in microseconds.
    static ZSDate* dateWithMicroSeconds(ZSNumber* microseconds);
    // Null when the text is not a complete date (see initWithString).
    static ZSDate* dateWithString(ZSObject* string);
    // The largest finite double, and the epoch.
    static ZSDate* distantFuture();
    static ZSDate* distantPast();

    ZSDate* initWithNow();
    ZSDate* initWithInterval(double seconds);
    // Parses a free-form local date and time ("Thu Sep 17 22:24:27 1998",
    // "9/17/98 22:24:27", "17 September 1998 22:24:27"); answers the
    // receiver, or null unless year, month, day, hour, minute and second
    // are all given.
    ZSDate* initWithString(ZSObject* string);

    double interval() const { return when; }
    double seconds() const { return when; }
    struct timeval timeval() const;
    // Whole seconds * 1000000 + microseconds; 4294967295 when that does not
    // fit in 32 bits.
    unsigned microSeconds() const;
    // 1, -1 or 0 as the receiver is later than, earlier than or at the
    // other date (null counts as the epoch).
    int compare(ZSObject* other) override;
    // The receiver when the other is a date at the same time; null for any
    // other object (null included), so that collections may compare a date
    // with anything.
    ZSObject* equal(ZSObject* other) override;

    // Quoted: (ZSDate "...") so that the reader reads it back.
    void print(ZSObject* stream, bool quoted) override;
    // strftime of the time in universal time (at most 999 bytes; a longer
    // result is empty).
    void printFormat(ZSObject* stream, ZSObject* format);
    ZSMutableString* stringUsingFormat(ZSObject* format);
};

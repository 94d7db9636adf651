// Dates: making, comparing, printing and parsing.
#include "foundation/ZSDate.h"

#include <strings.h>

#include <cfloat>
#include <climits>
#include <ctime>

#include "foundation/ZSNumber.h"
#include "foundation/ZSString.h"
#include "foundation/clock.h"
#include "foundation/formac.h"

ZS_DEFINE_CLASS(ZSDate);

ZSDate* ZSDate::now() { return gcAlloc<ZSDate>()->initWithNow(); }
ZSDate* ZSDate::dateWithInterval(double seconds) {
    return gcAlloc<ZSDate>()->initWithInterval(seconds);
}
ZSDate* ZSDate::dateWithUnixTime(int seconds) {
    return gcAlloc<ZSDate>()->initWithInterval(double(seconds));
}
ZSDate* ZSDate::dateWithTimeval(const struct timeval* tv) {
    return gcAlloc<ZSDate>()->initWithInterval(double(tv->tv_sec) +
                                               double(tv->tv_usec) / 1000000.0);
}
ZSDate* ZSDate::dateWithMicroSeconds(ZSNumber* microseconds) {
    // A null number counts as 0 and so gives the epoch.
    double us = microseconds ? double(microseconds->unsignedLongValue()) : 0.0;
    return gcAlloc<ZSDate>()->initWithInterval(us / 1000000.0);
}
ZSDate* ZSDate::dateWithString(ZSObject* string) {
    // Parsing may fail and answer null; the object allocated here is then left without a
    // reference.
    return gcAlloc<ZSDate>()->initWithString(string);
}
ZSDate* ZSDate::distantFuture() { return gcAlloc<ZSDate>()->initWithInterval(DBL_MAX); }
// Not a lower bound: a date with a negative interval still compares as earlier than this one.
ZSDate* ZSDate::distantPast() { return gcAlloc<ZSDate>()->initWithInterval(0.0); }

ZSDate* ZSDate::initWithNow() { return initWithInterval(current_time()); }

ZSDate* ZSDate::initWithInterval(double seconds) {
    when = seconds;
    return this;
}

struct timeval ZSDate::timeval() const {
    time_t s;
    long us;
    time_split(when, &s, &us);
    struct timeval tv;
    tv.tv_sec = s;
    tv.tv_usec = us;
    return tv;
}

unsigned ZSDate::microSeconds() const {
    time_t s;
    long us;
    time_split(when, &s, &us);
    long long total = (long long)s * 1000000 + us; // |s| <= 2^38: no overflow
    // 2.5 seconds give 2 * 1000000 + 500000 = 2500000. 4295 seconds give 4295000000, which is
    // above the limit and answers 4294967295; so does a negative total, from a date before the
    // epoch.
    return total >= 0 && total <= 4294967295LL ? unsigned(total) : 4294967295u;
}

int ZSDate::compare(ZSObject* other) {
    double t = 0;
    if (other) {
        ZSDate* date = zs_cast<ZSDate>(other);
        // date is read right after this line, so the code relies on error not returning.
        if (!date) error("cannot compare a date with %@", other);
        t = date->when;
    }
    return when > t ? 1 : when < t ? -1 : 0;
}

ZSObject* ZSDate::equal(ZSObject* other) {
    ZSDate* date = zs_cast<ZSDate>(other);
    // The times must match exactly as doubles, with no tolerance for rounding.
    return date && date->when == when ? this : nullptr;
}

// ---------------------------------------------------------------------------
// Printing.

void ZSDate::print(ZSObject* stream, bool quoted) {
    time_t s;
    long us;
    time_split(when, &s, &us);
    struct tm tm = {};
    localtime_r(&s, &tm);
    if (quoted) formac(stream, "(ZSDate \"");
    // struct tm counts years from 1900 and months from 0, so tm_year 98 and tm_mon 8 print as
    // 1998-9. The last number is a plain count of microseconds, not a decimal fraction: 5000 of
    // them print as .5000.
    formac(stream, "%d-%d-%d %d:%d:%d.%ld", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
           tm.tm_hour, tm.tm_min, tm.tm_sec, us);
    if (quoted) formac(stream, "\")");
}

void ZSDate::printFormat(ZSObject* stream, ZSObject* format) {
    time_t s;
    long us;
    time_split(when, &s, &us);
    struct tm tm = {};
    gmtime_r(&s, &tm);
    const char* fmt = zs_string_cstring(format);
    char buf[1000];
    // A null format acts as an empty one. strftime answers 0 when the text and its terminator do
    // not fit, and the buffer is then unspecified, so the string is made from n bytes and not up
    // to a terminator.
    size_t n = strftime(buf, sizeof buf, fmt ? fmt : "", &tm);
    ZSString::stringWithCString(buf, int(n))->print(stream, false);
}

ZSMutableString* ZSDate::stringUsingFormat(ZSObject* format) {
    // The string serves as the stream, and must stay protected because printFormat allocates
    // another string on the way.
    ZSLocal<ZSMutableString> s(ZSMutableString::mutableString());
    printFormat(s, format);
    return s;
}

// ---------------------------------------------------------------------------
// Parsing.

namespace {

// Plain ASCII ranges do not depend on the locale and accept negative char values, which the ctype
// functions do not.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Name {
    const char* full;
    int len;
};
// The position in a table is the value that is stored, so the order matters: January must be 0 for
// tm_mon. The first three letters decide a match and therefore have to differ within a table, and
// len must be the exact length of full.
const Name kWeekdays[] = {{"sunday", 6},   {"monday", 6}, {"tuesday", 7}, {"wednesday", 9},
                          {"thursday", 8}, {"friday", 6}, {"saturday", 8}};
const Name kMonths[] = {{"january", 7},   {"february", 8}, {"march", 5},    {"april", 5},
                        {"may", 3},       {"june", 4},     {"july", 4},     {"august", 6},
                        {"september", 9}, {"october", 7},  {"november", 8}, {"december", 8}};

// The index of the name whose first three letters begin the text (at least
// three bytes), moving *pos past the full name when it fits and matches, else
// past the three letters; -1 when none matches.
int match_name(const char* s, int len, int* pos, const Name* names, int count) {
    const char* p = s + *pos;
    int rest = len - *pos;
    for (int i = 0; i < count; i++) {
        if (strncasecmp(p, names[i].full, 3) != 0) continue;
        // "September 17" moves the position by 9 and "Sep 17" by 3. Testing the length first keeps
        // the longer comparison inside the text.
        if (names[i].len <= rest && strncasecmp(p, names[i].full, names[i].len) == 0)
            *pos += names[i].len;
        else
            *pos += 3;
        return i;
    }
    return -1;
}

enum Field { Year, Month, Day, Hour, Minute, Second, Weekday, NumFields };

// The fields of the text, or false. Numbers are placed by the first rule that
// applies: month (before a "/" or after the year) or day; the missing one of
// month and day; the year (unless the number looks like a time); then hour,
// minute and second.
bool parse_date(const char* s, int len, struct tm* out) {
    int f[NumFields] = {};
    bool set[NumFields] = {};
    auto put = [&](Field k, int n) {
        f[k] = n;
        set[k] = true;
    };
    int pos = 0;
    for (;;) {
        while (pos < len && !is_letter(s[pos]) && !is_digit(s[pos]))
            pos++;
        if (pos >= len) break;
        if (is_letter(s[pos])) {
            if (len - pos < 3) break;
            int i;
            // The weekday is recognised only to get past it; its value does not reach the result.
            if (!set[Weekday] && (i = match_name(s, len, &pos, kWeekdays, 7)) >= 0) {
                put(Weekday, i);
                continue;
            }
            if (!set[Month] && (i = match_name(s, len, &pos, kMonths, 12)) >= 0) {
                put(Month, i);
                continue;
            }
            // Ending is not failing: if the six needed fields are already set, a trailing word and
            // all that follows it are ignored.
            break; // an unknown word ends the text
        }
        // A run of digits; a run too long for an int reads as INT_MAX.
        long long value = 0;
        while (pos < len && is_digit(s[pos])) {
            value = value * 10 + (s[pos] - '0');
            // Clamping after each digit keeps the next multiplication by ten within long long.
            if (value > INT_MAX) value = INT_MAX;
            pos++;
        }
        int n = int(value);
        int follower = pos < len ? (unsigned char)s[pos] : -1;
        // In "1998-9-17" the year is already set when 9 is read, so 9 is the month although no
        // slash follows.
        if (!set[Month] && !set[Day] &&
            (follower != -1 && n <= 12 && (follower == '/' || set[Year]))) {
            put(Month, n - 1);
        } else if (!set[Month] && !set[Day] && n <= 31) {
            // A first number above 12 cannot be a month: in "17/9/1998" 17 becomes the day and the
            // next rule makes 9 the month.
            put(Day, n);
        } else if (!set[Month] && set[Day] && n <= 12) {
            put(Month, n - 1);
        } else if (!set[Day] && set[Month] && n <= 31) {
            // Keeps times out of the year when it comes last. In "Sep 17 22:24:27 1998" the colons
            // hold back 22 and 24, and 27 is held back because only the second is missing after a
            // minute; 1998 then lands here.
            put(Day, n);
        } else if (!set[Year] && !(follower == ':' && (!set[Hour] || !set[Minute])) &&
                   !(set[Minute] && !set[Second] && n <= 59)) {
            // Small numbers count from 1900: 98 gives 1998 and 5 gives 1905, while 2024 stays as
            // it is.
            put(Year, n <= 1899 ? n + 1900 : n);
        } else if (!set[Hour]) {
            put(Hour, n);
        } else if (!set[Minute]) {
            put(Minute, n);
        } else if (!set[Second]) {
            put(Second, n);
        } else {
            return false; // a fourth time number
        }
    }
    // Relies on the order of Field: Year to Second are adjacent and required, and Weekday comes
    // after them, which makes it optional.
    for (int k = Year; k <= Second; k++)
        if (!set[k]) return false;
    *out = {};
    out->tm_year = f[Year] - 1900;
    out->tm_mon = f[Month];
    out->tm_mday = f[Day];
    out->tm_hour = f[Hour];
    out->tm_min = f[Minute];
    out->tm_sec = f[Second];
    out->tm_isdst = -1; // left to mktime
    return true;
}

} // namespace

ZSDate* ZSDate::initWithString(ZSObject* string) {
    const char* s = zs_string_cstring(string);
    struct tm tm;
    // A null string is parsed as empty text and fails for want of fields. On success parse_date
    // has filled the whole of tm, which is not initialised here.
    if (!parse_date(s ? s : "", s ? zs_string_length(string) : 0, &tm)) return nullptr;
    // Reads the fields as local time and carries excess ones over, so 31 April becomes 1 May. The
    // receiver's time is changed only once this has succeeded.
    time_t t = mktime(&tm);
    if (t == -1) return nullptr;
    when = double(t);
    return this;
}

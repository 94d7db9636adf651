// Dates: the fixed printed form against localtime, the strftime form, the
// parser, and the conversions.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/ZSDate.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSString.h"
#include "foundation/clock.h"
#include "number_types.h"
#include "tests/foundation/text_support.h"

namespace {

// Zones given by rule, so that no zone database is needed: universal time, a
// zone west of it with daylight saving, and a half-hour zone east of it.
const char* const kZones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "<+0530>-5:30"};

// Keeps the TZ variable of the process unchanged across a test. The tests switch zones freely
// through useZone, and without the restore a later test would run in whichever zone was set last.
class DateTest : public Heap {
protected:
    void SetUp() override {
        Heap::SetUp();
        const char* tz = getenv("TZ");
        had_tz_ = tz != nullptr;
        // Copied into a string because a later setenv may invalidate the pointer that getenv
        // returned.
        if (tz) saved_tz_ = tz;
    }
    void TearDown() override {
        // An unset TZ and an empty one can select different zones, so a variable that was absent
        // is removed again and not set to an empty string.
        if (had_tz_)
            setenv("TZ", saved_tz_.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library caches the zone rules, and tzset makes it read the restored variable.
        tzset();
    }
    // Changing the variable is not enough, since localtime_r need not reread it; tzset applies the
    // new zone at once. Call this before computing any expected local time.
    static void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool had_tz_ = false;
    std::string saved_tz_;
};

// The local time of the fields, as the C library converts it.
time_t local(int year, int month, int day, int hour, int minute, int second) {
    struct tm tm = {};
    // struct tm counts years from 1900 and months from 0, so September 1998 is stored as 98 and 8.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that day; 0 would
    // shift summer times in the zone that has it by an hour.
    tm.tm_isdst = -1;
    return mktime(&tm);
}

// The expected text is built from localtime_r, independently of ZSDate, and compared in each zone.
TEST_F(DateTest, FixedFormIsLocaltimeWithoutLeadingZeros) {
    struct Instant {
        time_t seconds;
        long microseconds;
    };
    // The pairs cover the edges: {-2, 500000} is 1.5 seconds before the epoch, 906019500 and
    // 915148800 fall in summer and winter time of the western zone, and 2147483647 and 2147483648
    // lie on either side of the signed 32-bit limit.
    const Instant instants[] = {{0, 0},
                                {0, 500000},
                                {1, 250000},
                                {-2, 500000},
                                {906019500, 42},
                                {906019500, 999999},
                                {915148800, 0},
                                {1000000000, 1000},
                                {2147483647, 0},
                                {2147483648, 1},
                                {2208988800, 250000},
                                {4102444799, 0},
                                {1700000000, 999999}};
    for (const char* zone : kZones) {
        useZone(zone);
        SCOPED_TRACE(zone);
        for (const Instant& i : instants) {
            struct tm tm;
            ASSERT_NE(localtime_r(&i.seconds, &tm), nullptr);
            char expect[128];
            // The microseconds are printed as a plain number, not as a decimal fraction: in
            // universal time {906019500, 42} becomes 1998-9-17 8:5:0.42, and half a second ends in
            // .500000.
            snprintf(expect, sizeof expect, "%d-%d-%d %d:%d:%d.%ld", tm.tm_year + 1900,
                     tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, i.microseconds);
            struct timeval tv = {i.seconds, i.microseconds};
            ZSDate* d = ZSDate::dateWithTimeval(&tv);
            EXPECT_EQ(printed(d), expect);
            EXPECT_EQ(printed(d, true), std::string("(ZSDate \"") + expect + "\")");
            // The way back must be exact, also before the epoch, where the seconds round down and
            // the microseconds stay positive: -1.5 returns as -2 and 500000.
            struct timeval back = d->timeval();
            EXPECT_EQ(back.tv_sec, i.seconds);
            EXPECT_EQ(back.tv_usec, i.microseconds);
        }
    }
}

// Inside the loop each instant is computed from local fields in the current zone, so one fixed
// string is right for all zones although the instants differ.
TEST_F(DateTest, FixedFormExamples) {
    for (const char* zone : kZones) {
        useZone(zone);
        SCOPED_TRACE(zone);
        // 5 past 8 on 17 September 1998, 42 microseconds into the second.
        struct timeval tv = {local(1998, 9, 17, 8, 5, 0), 42};
        EXPECT_EQ(printed(ZSDate::dateWithTimeval(&tv)), "1998-9-17 8:5:0.42");
        // The start of 1999 fits in an int; the 2040 date below does not, which is why it goes
        // through a double.
        EXPECT_EQ(printed(ZSDate::dateWithUnixTime(int(local(1999, 1, 1, 0, 0, 0)))),
                  "1999-1-1 0:0:0.0");
        // Beyond 2038 the date is still the right one.
        EXPECT_EQ(printed(ZSDate::dateWithInterval(double(local(2040, 2, 29, 13, 0, 1)))),
                  "2040-2-29 13:0:1.0");
    }
    // The dates that follow are fixed instants, so their text depends on the zone. In the western
    // zone the epoch would print as the evening of 31 December 1969.
    useZone("UTC0");
    EXPECT_EQ(printed(ZSDate::distantPast()), "1970-1-1 0:0:0.0");
    // The interval of this date is DBL_MAX, far beyond any calendar, so the printed form stops at
    // the last second of the year 9999.
    EXPECT_EQ(printed(ZSDate::distantFuture()), "9999-12-31 23:59:59.0");
    EXPECT_EQ(printed(ZSDate::dateWithInterval(NAN)), "1970-1-1 0:0:0.0");
}

// The same text is expected in every zone, unlike the fixed form, which follows local time.
TEST_F(DateTest, FormattedPrintingIsUniversalTime) {
    for (const char* zone : kZones) {
        useZone(zone);
        SCOPED_TRACE(zone);
        EXPECT_EQ(text_of(ZSDate::dateWithInterval(0)->stringUsingFormat("%Y-%m-%d"_zs)),
                  "1970-01-01");
        // The half second is dropped, not rounded up: 906071067.5 still shows 27 seconds.
        EXPECT_EQ(
            text_of(ZSDate::dateWithInterval(906071067.5)->stringUsingFormat("%H:%M:%S %a %b"_zs)),
            "22:24:27 Thu Sep");
        ZSMutableString* out = ZSMutableString::mutableString();
        ZSDate::dateWithInterval(0)->printFormat(out, "<%Y>"_zs);
        EXPECT_EQ(text_of(out), "<1970>");
    }
    // 999 bytes fit beside the NUL; 1000 come out empty, as does no format.
    ZSDate* d = ZSDate::dateWithInterval(0);
    std::string fits(999, 'x'), too_long(1000, 'x');
    EXPECT_EQ(text_of(d->stringUsingFormat(ZSString::stringWithCString(fits.c_str()))), fits);
    EXPECT_EQ(text_of(d->stringUsingFormat(ZSString::stringWithCString(too_long.c_str()))), "");
    EXPECT_EQ(text_of(d->stringUsingFormat(""_zs)), "");
    EXPECT_EQ(text_of(d->stringUsingFormat(nullptr)), "");
}

// The date fields are read only when parses is true, so failing rows leave them at 0.
struct ParseCase {
    const char* text;
    bool parses;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// A number above 12 cannot be a month, so 9/17/98 and 17/9/1998 name the same day, and the
// two-digit year 98 means 1998.
TEST_F(DateTest, ParserOnTheExamples) {
    const ParseCase cases[] = {
        {"Thu Sep 17 22:24:27 1998", true, 1998, 9, 17, 22, 24, 27},
        {"9/17/98 22:24:27", true, 1998, 9, 17, 22, 24, 27},
        {"17 September 1998 22:24:27", true, 1998, 9, 17, 22, 24, 27},
        {"THURSDAY, SEPTEMBER 17, 1998, 22:24:27", true, 1998, 9, 17, 22, 24, 27},
        {"1998 Sep 17 22:24:27", true, 1998, 9, 17, 22, 24, 27},
        {"17/9/1998 22:24:27", true, 1998, 9, 17, 22, 24, 27},
        {"9/17/98 10:00:00 pm", true, 1998, 9, 17, 10, 0, 0},
        {"9/17/98 10:00:00 pm and more text", true, 1998, 9, 17, 10, 0, 0},
        {"  wed jan 1 2003 0:0:0", true, 2003, 1, 1, 0, 0, 0},
        {"Feb 29 2000 12:00:00", true, 2000, 2, 29, 12, 0, 0},
        // Out-of-range time fields are normalised.
        {"Sep 17 1998 25:70:70", true, 1998, 9, 17, 25, 70, 70},
        {"sept 17 1998 22:24:27", false},
        {"Sep 17 1998", false},
        {"Sep 17 10:30 1998", false},
        {"Sep 17 1998 1:2:3 4", false},
        {"Thu Fri Sep 17 22:24:27 1998", false},
        {"", false},
        {"  ,, ", false},
        {"pm", false},
    };
    for (const char* zone : kZones) {
        useZone(zone);
        for (const ParseCase& c : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + c.text);
            ZSDate* d = ZSDate::dateWithString(ZSString::stringWithCString(c.text));
            if (!c.parses) {
                EXPECT_EQ(d, nullptr);
                // There is no date to look at in a failing row, so the comparison below is
                // skipped.
                continue;
            }
            ASSERT_NE(d, nullptr);
            // Both sides start from the same raw fields, so the 25:70:70 row needs no special
            // case: mktime carries it to 2:11:10 on 18 September.
            EXPECT_EQ(d->interval(),
                      double(local(c.year, c.month, c.day, c.hour, c.minute, c.second)));
        }
    }
}

TEST_F(DateTest, ParserTakesOnlyTheStringsBytes) {
    useZone("UTC0");
    // The length bounds the text, not a NUL; a run of digits too long for an
    // int is the largest int.
    ZSString* s = ZSString::stringWithCString("9/17/98 22:24:27 1999", 16);
    ZSDate* d = ZSDate::dateWithString(s);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->interval(), double(local(1998, 9, 17, 22, 24, 27)));
    d = ZSDate::dateWithString("Sep 17 1998 99999999999999999999:0:0"_zs);
    time_t expect = local(1998, 9, 17, INT_MAX, 0, 0);
    // INT_MAX hours is roughly 245000 years. Whether the C library can represent that depends on
    // the platform, so the parser has to agree with mktime: no date where it gives -1, the same
    // instant otherwise.
    if (expect == -1) {
        EXPECT_EQ(d, nullptr);
    } else {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->interval(), double(expect));
    }
    EXPECT_EQ(ZSDate::dateWithString(nullptr), nullptr);
}

// microSeconds answers within 32 unsigned bits. 4294.9 seconds is 4294900000 and still fits, while
// 4295.0 would be 4295000000 and is held at 4294967295. A negative interval gives that same
// largest value.
TEST_F(DateTest, ConversionsAndComparison) {
    EXPECT_EQ(ZSDate::dateWithInterval(0.5)->microSeconds(), 500000u);
    EXPECT_EQ(ZSDate::dateWithInterval(4294.9)->microSeconds(), 4294900000u);
    EXPECT_EQ(ZSDate::dateWithInterval(4295.0)->microSeconds(), 4294967295u);
    EXPECT_EQ(ZSDate::dateWithInterval(-1)->microSeconds(), 4294967295u);
    EXPECT_EQ(ZSDate::distantFuture()->microSeconds(), 4294967295u);
    EXPECT_EQ(ZSDate::distantFuture()->interval(), DBL_MAX);
    EXPECT_EQ(ZSDate::distantPast()->seconds(), 0.0);

    struct timeval tv = ZSDate::dateWithInterval(1.25)->timeval();
    EXPECT_EQ(tv.tv_sec, 1);
    EXPECT_EQ(tv.tv_usec, 250000);
    // The seconds are rounded down so that the microseconds are never negative: -1.5 is -2 seconds
    // plus 500000.
    tv = ZSDate::dateWithInterval(-1.5)->timeval();
    EXPECT_EQ(tv.tv_sec, -2);
    EXPECT_EQ(tv.tv_usec, 500000);
    struct timeval in = {5, 250000};
    EXPECT_EQ(ZSDate::dateWithTimeval(&in)->interval(), 5.25);
    EXPECT_EQ(ZSDate::dateWithUnixTime(-5)->interval(), -5.0);
    EXPECT_EQ(ZSDate::dateWithMicroSeconds(ZSNumber::numberWithInt(2500000))->interval(), 2.5);
    EXPECT_EQ(
        ZSDate::dateWithMicroSeconds(ZSNumber::numberWithUnsignedLong(4294967295UL))->interval(),
        4294.967295);

    // The current time cannot be known in advance, so it is bracketed between two readings of the
    // clock.
    double before = current_time();
    ZSDate* now = ZSDate::now();
    double after = current_time();
    EXPECT_LE(before, now->interval());
    EXPECT_LE(now->interval(), after);
    EXPECT_EQ(ZSDate::distantPast()->compare(now), -1);
    EXPECT_EQ(now->compare(ZSDate::distantPast()), 1);
    EXPECT_EQ(now->compare(ZSDate::dateWithInterval(now->interval())), 0);
    // A null argument compares like the epoch: 5 lies after it and -5 before it.
    EXPECT_EQ(ZSDate::dateWithInterval(5)->compare(nullptr), 1);
    EXPECT_EQ(ZSDate::dateWithInterval(-5)->compare(nullptr), -1);
    // equal answers the receiver itself when the dates match and null otherwise, also for a null
    // argument or an object that is not a date.
    EXPECT_EQ(now->equal(ZSDate::dateWithInterval(now->interval())), now);
    EXPECT_EQ(now->equal(ZSDate::distantPast()), nullptr);
    EXPECT_EQ(ZSDate::distantPast()->equal(nullptr), nullptr);
    EXPECT_EQ(now->equal(ZSNumber::numberWithInt(1)), nullptr);
    // compare, unlike equal, treats another kind of object as an error. Nothing handles it here,
    // so the process ends with status 1, which is why the call runs in a child.
    EXPECT_EXIT(now->compare(ZSNumber::numberWithInt(1)), ::testing::ExitedWithCode(1),
                literal_regex("cannot compare a date with 1"));
}

// The time is rounded to the nearest microsecond, and a full second is carried: 0.9999996 becomes
// 1 second and 0 microseconds. Negative times round the seconds down, so -0.25 is -1 and 750000.
TEST_F(DateTest, TimeSplit) {
    struct Row {
        double x;
        time_t seconds;
        long microseconds;
    };
    // Values too large for the split, infinity included, stop at the limit with their sign kept
    // and no microseconds. NAN gives zero for both parts.
    const Row rows[] = {
        {0.0, 0, 0},
        {1.75, 1, 750000},
        {0.9999996, 1, 0},
        {906019500.000042, 906019500, 42},
        {-0.0000001, 0, 0},
        {-0.25, -1, 750000},
        {2147483648.5, 2147483648, 500000},
        {1e300, kTimeSplitLimit, 0},
        {-1e300, -kTimeSplitLimit, 0},
        {INFINITY, kTimeSplitLimit, 0},
        {NAN, 0, 0},
    };
    for (const Row& r : rows) {
        time_t s;
        long us;
        time_split(r.x, &s, &us);
        // The input is added to the message because the rows have no name of their own.
        EXPECT_EQ(s, r.seconds) << r.x;
        EXPECT_EQ(us, r.microseconds) << r.x;
    }
}

} // namespace

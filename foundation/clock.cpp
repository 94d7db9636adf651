#include "foundation/clock.h"

#include <sys/time.h>

#include <cmath>

double current_time() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) / 1000000.0;
}

// The microseconds are rounded to the nearest: a time made from whole
// microseconds (a timeval, the clock) gives them back although the double
// holds them inexactly. The limit keeps every split time within the range
// that the C library's calendar conversions handle in any zone.
void time_split(double x, time_t* seconds, long* microseconds) {
    if (std::isnan(x)) {
        *seconds = 0;
        *microseconds = 0;
        return;
    }
    double whole = std::floor(x);
    long us = std::isinf(x) ? 0 : std::lround((x - whole) * 1000000.0);
    if (us >= 1000000) {
        whole += 1;
        us -= 1000000;
    }
    if (whole > double(kTimeSplitLimit))
        *seconds = kTimeSplitLimit;
    else if (whole < -double(kTimeSplitLimit))
        *seconds = -kTimeSplitLimit;
    else
        *seconds = time_t(whole);
    *microseconds = us;
}

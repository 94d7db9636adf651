// The wall clock, which times the collector and the date of "now", and the
// split of a time into whole seconds and microseconds.
#pragma once

#include <ctime>

// Seconds since the epoch, with microseconds.
double current_time();

// The whole seconds of x (floor(x), kept within +-kTimeSplitLimit, NaN as 0)
// and its microseconds ((x - floor(x)) * 1000000 rounded to the nearest, 0 to
// 999999, a full second carried into the seconds).
constexpr time_t kTimeSplitLimit = 253402300799; // 9999-12-31 23:59:59 UTC
void time_split(double x, time_t* seconds, long* microseconds);

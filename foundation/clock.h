// The wall clock, which times the collector and the date of "now".
#pragma once

// Seconds since the epoch, with microseconds.
double current_time();

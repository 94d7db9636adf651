#include "foundation/clock.h"

#include <sys/time.h>

double current_time() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) / 1000000.0;
}

// What the fuzz targets share: the collector's heap kept near its size after
// start-up across the inputs of a run.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "foundation/ZSObject.h"

namespace fuzz {

inline unsigned long heap_base = 0; // live objects after start-up

// Everything unreachable collected: the cycle under way is finished, then two
// complete ones run, as an object is born gray and survives its first.
inline void collect() {
    if (zsgc_state != ZSGC_IDLE) ZSObject::gc();
    ZSObject::gc();
    ZSObject::gc();
}

inline void start_heap_bound() {
    collect();
    heap_base = zsgc_num_alloc;
}

// Collects once the heap has grown by some inputs' garbage; what survives
// that collection must be about the start-up heap again, or the inputs leave
// state behind them.
inline void bound_heap() {
    const unsigned long growth = 100000;
    if (zsgc_num_alloc < heap_base + growth) return;
    collect();
    if (zsgc_num_alloc >= heap_base + growth / 2) {
        fprintf(stderr, "the heap grows across inputs: %lu live objects, %lu after start-up\n",
                zsgc_num_alloc, heap_base);
        abort();
    }
}

} // namespace fuzz

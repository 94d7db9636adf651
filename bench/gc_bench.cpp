// Allocation against malloc+free, and a full collection over a large heap.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "foundation/ZSObject.h"
#include "foundation/ZSVector.h"

namespace {

// Objects of exactly N bytes (the 16-byte header included).
template <size_t N> class Blob : public ZSObject {
    ZS_CLASS(Blob, ZSObject)
public:
    // When N equals the size of ZSObject, 0 bytes are left and the array falls back to 1, which
    // makes the object larger than N. Blob<16> is therefore specialised without a field; Blob<32>
    // gets 16 bytes here and Blob<64> gets 48.
    char payload[N - sizeof(ZSObject) > 0 ? N - sizeof(ZSObject) : 1];
};
template <> class Blob<16> : public ZSObject { ZS_CLASS(Blob, ZSObject) };
template <size_t N>
constinit ZSClass Blob<N>::classInfo{"Blob", &ZSObject::classInfo, sizeof(Blob<N>),
                                     &zs_construct<Blob<N>>};
constinit ZSClass Blob<16>::classInfo{"Blob16", &ZSObject::classInfo, sizeof(Blob<16>),
                                      &zs_construct<Blob<16>>};
static_assert(sizeof(Blob<16>) == 16 && sizeof(Blob<32>) == 32 && sizeof(Blob<64>) == 64);

template <size_t N> void allocLoop(benchmark::State& state) {
    ZSObject::initialize();
    ZSObject::init();
    ZSObject::gc();
    long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZSObject::gcAlloc<Blob<N>>());
        // At 64 bytes a blob, 4096 of them make 256 KiB between two rounds of collection.
        if (++n == 1 << 12) {
            // Reclaim outside the measurement, so the heap stays small.
            state.PauseTiming();
            ZSObject::gc();
            ZSObject::gc();
            n = 0;
            state.ResumeTiming();
        }
    }
    ZSObject::gc();
    ZSObject::gc();
}

// The size is a template argument, so the run-time range has to be mapped to it by hand. A new Arg
// needs its own case, or it is measured as 64.
void BM_GcAlloc(benchmark::State& state) {
    switch (state.range(0)) {
    case 16:
        allocLoop<16>(state);
        break;
    case 32:
        allocLoop<32>(state);
        break;
    default:
        allocLoop<64>(state);
        break;
    }
}
BENCHMARK(BM_GcAlloc)->Arg(16)->Arg(32)->Arg(64);

void BM_Malloc(benchmark::State& state) {
    size_t size = size_t(state.range(0));
    for (auto _ : state) {
        // Handing p to DoNotOptimize keeps the compiler from removing the malloc and free pair.
        // The free is part of the time here, while allocLoop collects with the timer paused.
        void* p = malloc(size);
        benchmark::DoNotOptimize(p);
        free(p);
    }
}
BENCHMARK(BM_Malloc)->Arg(16)->Arg(32)->Arg(64);

// A list node: one field, so marking follows a chain through the heap.
class Link : public ZSObject {
    ZS_CLASS(Link, ZSObject)
public:
    ZSRef<Link> next;
    void gcReference() override {
        // The vector holds just the head of each run, so the other 99 links are reached through
        // this mark.
        next.mark();
        ZSObject::gcReference();
    }
};
constinit ZSClass Link::classInfo{"BenchLink", &ZSObject::classInfo, sizeof(Link),
                                  &zs_construct<Link>};

void BM_FullCollection(benchmark::State& state) {
    ZSObject::initialize();
    ZSObject::init();
    const long count = 1000000;
    // A million live objects, reachable from a locked vector in runs of 100.
    ZSVector* heads = ZSVector::vectorWithCapacity(int(count / 100));
    heads->gcLock();
    // 10,000 heads, each followed by the 99 links of the inner loop, give the 1,000,000 of count.
    for (long i = 0; i < count / 100; i++) {
        Link* head = ZSObject::gcAlloc<Link>();
        Link* prev = head;
        for (int j = 1; j < 100; j++) {
            Link* l = ZSObject::gcAlloc<Link>();
            prev->next.set(prev, l);
            prev = l;
        }
        heads->addElement(head);
    }
    // One untimed collection separates the building of the heap from the first timed one.
    ZSObject::gc();
    for (auto _ : state)
        ZSObject::gc();
    state.SetItemsProcessed(state.iterations() * count);
    // The lock has to last through the timed loop; once it is gone, these collections can reclaim
    // the links before another benchmark runs.
    heads->gcUnlock();
    ZSObject::gc();
    ZSObject::gc();
}
BENCHMARK(BM_FullCollection)->Unit(benchmark::kMillisecond);

} // namespace

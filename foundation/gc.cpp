// The page-chunk heap and the incremental mark-and-sweep collector.
//
// Objects live in slots of one size per chunk; a chunk is one page. Marking is
// tri-colour with an insertion write barrier; steps are bounded by a time
// budget through self-adjusting mark and sweep rates.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ZSObject.h"
#include "foundation/ZSVector.h"
#include "foundation/clock.h"

using namespace zsgc_detail;
// Slot 0 starts right after this header and the rest of the page is divided into slots: on a
// 4096-byte page, 24-byte slots give (4096 - 56) / 24 = 168 of them.
static_assert(kChunkHeader == 56);
static_assert(kMinSlot == 24);

namespace zsgc_detail {
SizeClass* size_classes = nullptr;
int num_size_classes = 0;
// Objects waiting to be scanned, taken from the end. Entries pushed while the state is not
// ZSGC_MARKING stay here until a later marking phase.
ZSObject** gray_stack = nullptr;
int gray_count = 0;
int gray_capacity = 0;
uint32_t object_serial = 0;

// The flag is cleared before the error is raised; otherwise a critical section left during error
// handling would deliver the same quit again.
void leave_critical_quit() {
    zs_quit_pending = 0;
    ZSObject::classInfo.error("quit");
}
} // namespace zsgc_detail

namespace {

// Emptied pages linked through nextFree. They belong to no size class and are kept for add_chunk
// instead of going back to free().
Chunk* free_chunks = nullptr;
int num_free_chunks = 0;

size_t page_size = 0;

// Sweep position; index 0 means the sweep has not started.
int sweep_index = 0;
Chunk* sweep_chunk = nullptr;
int sweep_slot = 0;

// The current cycle's figures.
unsigned long cycle_white, cycle_gray, cycle_black, cycle_pink;
double cycle_roots_time, cycle_mark_time, cycle_sweep_time, cycle_step_time;

inline char* slot_at(Chunk* c, int i, size_t size) {
    return reinterpret_cast<char*>(c) + kChunkHeader + size_t(i) * size;
}

inline bool is_free_slot(ZSObject* o) { return o->zsClass() == &ZSNonObject::classInfo; }

// Extends the table to exactly index + 1 entries. Going from 4 entries to index 6 clears entries
// 4, 5 and 6, which gives them empty lists and equal bump pointers, so gc_alloc goes on to
// add_chunk for them.
void grow_size_classes(int index) {
    int n = index + 1;
    SizeClass* old = size_classes;
    size_classes = static_cast<SizeClass*>(xrealloc(size_classes, n * sizeof(SizeClass)));
    memset(size_classes + num_size_classes, 0, (n - num_size_classes) * sizeof(SizeClass));
    if (old != size_classes) {
        // The list heads moved: repoint the back links of the first chunks.
        for (int i = 0; i < num_size_classes; i++) {
            // Only the first chunk points into the array; later ones point at the next field of
            // their predecessor, which does not move.
            if (size_classes[i].all) size_classes[i].all->back = &size_classes[i].all;
            if (size_classes[i].withFree)
                size_classes[i].withFree->freeBack = &size_classes[i].withFree;
        }
    }
    num_size_classes = n;
}

// The number of slots of a chunk that have ever held an object.
inline int chunk_fresh(Chunk* c, int index) {
    const SizeClass& sc = size_classes[index];
    // The fresh field is filled in when a chunk is retired. Until then the count comes from the
    // bump pointer: for index 3, a bump 72 bytes past slot 0 means 72 / 24 = 3 slots used.
    if (c != sc.freshChunk) return c->fresh;
    return int((sc.bump - slot_at(c, 0, 0)) / (size_t(index) * 8));
}

// Records how far the fresh chunk was used and forgets it.
void retire_fresh(SizeClass& sc, int index) {
    if (!sc.freshChunk) return;
    // Has to come before the pointers are cleared, because chunk_fresh derives the count from
    // them. Null bump and bumpEnd compare equal, so the class then counts as having no fresh slot.
    sc.freshChunk->fresh = chunk_fresh(sc.freshChunk, index);
    sc.freshChunk = nullptr;
    sc.bump = sc.bumpEnd = nullptr;
}

// Gives a size class a fresh chunk: an empty chunk if one is kept, else a new
// page. Its slots are handed out in address order by the bump pointer.
void add_chunk(SizeClass& sc, int index) {
    size_t size = size_t(index) * 8;
    Chunk* c;
    if (free_chunks) {
        if (num_free_chunks == 0) abort();
        c = free_chunks;
        free_chunks = c->nextFree;
        num_free_chunks--;
    } else {
        c = static_cast<Chunk*>(xmalloc(page_size));
    }
    retire_fresh(sc, index);
    c->next = sc.all;
    if (sc.all) sc.all->back = &c->next;
    c->back = &sc.all;
    sc.all = c;
    c->nextFree = nullptr;
    c->freeBack = nullptr;
    c->firstFree = nullptr;
    c->used = 0;
    c->capacity = int((page_size - kChunkHeader) / size);
    c->fresh = 0;
    zsgc_num_total += c->capacity;
    sc.freshChunk = c;
    sc.bump = slot_at(c, 0, size);
    sc.bumpEnd = slot_at(c, c->capacity, size);
}

void unlink_free(Chunk* c) {
    if (!c->freeBack) return;
    *c->freeBack = c->nextFree;
    if (c->nextFree) c->nextFree->freeBack = c->freeBack;
    c->nextFree = nullptr;
    c->freeBack = nullptr;
}

// The chunk must not be on the list yet, or its old neighbours would keep links to it; the sweep
// tests freeBack before calling.
void push_free(SizeClass& sc, Chunk* c) {
    c->nextFree = sc.withFree;
    if (sc.withFree) sc.withFree->freeBack = &c->nextFree;
    c->freeBack = &sc.withFree;
    sc.withFree = c;
}

// Positions the sweep on the first chunk of the first non-empty size class at
// or after index; clears the chunk when there is none.
void sweep_seek(int index) {
    while (index < num_size_classes && !size_classes[index].all)
        index++;
    sweep_index = index;
    sweep_chunk = index < num_size_classes ? size_classes[index].all : nullptr;
    sweep_slot = 0;
}

// Moves the sweep to the start of the chunk after the one it finished, or to
// the next size class when that was the last chunk of its class.
void sweep_next_chunk(Chunk* next) {
    // The successor is passed in rather than read from sweep_chunk, since an emptied chunk has by
    // then been unlinked and put on free_chunks.
    if (next) {
        sweep_chunk = next;
        sweep_slot = 0;
    } else {
        sweep_seek(sweep_index + 1);
    }
}

// Turns a rate per second and the seconds left into a count: 100000 and 0.005 s give 500. Values
// outside uint32_t are clamped first, because converting them would be undefined.
uint32_t limit_from(uint32_t rate, double remaining) {
    double l = double(rate) * remaining;
    if (l <= 0) return 0;
    if (l >= 4294967295.0) return 0xffffffffu;
    return uint32_t(l);
}

// rate := (rate + measured) / 2. A phase too short to measure leaves the rate
// as it was, so that rates cannot decay to zero and stall budgeted steps.
void adapt_rate(uint32_t& rate, unsigned long count, double duration) {
    if (duration <= 0) return;
    // 300 items in 0.002 s measure 150000 per second, so a rate of 100000 becomes 125000. The sum
    // is formed in 64 bits because two 32-bit rates can overflow.
    double measured = double(count) / duration;
    uint64_t m = measured >= 4294967295.0 ? 0xffffffffu : uint64_t(measured);
    rate = uint32_t((uint64_t(rate) + m) / 2);
    // A rate of 1 averaged with 0 would round down to 0, and limit_from would then allow no work
    // at all.
    if (rate == 0) rate = 1;
}

} // namespace

zsgc_hooks_t zsgc_hooks = {0, 100000, 100000, gc_alloc, gc_step, gc_mark_roots};
int zsgc_state = ZSGC_IDLE;

unsigned long zsgc_num_alloc = 0;
unsigned long zsgc_num_total = 0;
unsigned long zsgc_alloc_since_partial = 0;
unsigned long zsgc_alloc_since_complete = 0;
int zsgc_num_run_partial = 0;
int zsgc_num_run_complete = 0;
unsigned long zsgc_partial_threshold = 0;
unsigned long zsgc_partial_time_limit = 0;
unsigned long zsgc_total_threshold = 0;
unsigned long zsgc_total_time_limit = 0;
unsigned long zsgc_alloc_limit = 0;
unsigned long zsgc_step_marks = 0;

zs_protect_frame* zs_protect_chain = nullptr;
ZSVector* zs_locked_objects = nullptr;
ZSVector* zs_retained_objects = nullptr;

int zs_critical_depth = 0;
int zs_quit_pending = 0;

void ZSObject::initialize() {
    if (!page_size) page_size = size_t(getpagesize());
}

size_t zsgc_slot_size(size_t instance_size) { return slot_size(instance_size); }

// The stack doubles from 1024 entries and does not shrink. Neither the colour nor duplicates are
// looked at here, so both are up to the caller.
void gc_push_gray(ZSObject* obj) {
    if (gray_count == gray_capacity) {
        int cap = gray_capacity ? gray_capacity * 2 : 1024;
        gray_stack = static_cast<ZSObject**>(xrealloc(gray_stack, cap * sizeof(ZSObject*)));
        gray_capacity = cap;
    }
    gray_stack[gray_count++] = obj;
}

// Takes a slot from the bump range first, then one freed by the sweep, then one from a new chunk.
// The gray-stack entry gets the object scanned once; to be kept beyond that it must be reachable
// from a root.
ZSObject* gc_alloc(const ZSClass* cls) {
    if (!page_size) ZSObject::initialize();
    size_t size = zsgc_slot_size(cls->instanceSize);
    int index = int(size / 8);
    if (!cls->construct || size > page_size - kChunkHeader) {
        // Abstract classes cannot be made; instances wider than a chunk are
        // not supported.
        fprintf(stderr, "cannot allocate an instance of %s\n", cls->name);
        abort();
    }
    zs_enter_critical();
    zsgc_alloc_since_partial++;
    zsgc_num_alloc++;
    if (index >= num_size_classes) grow_size_classes(index);
    SizeClass& sc = size_classes[index];
    char* slot;
    Chunk* c;
    if (sc.bump == sc.bumpEnd && sc.withFree) {
        // A slot freed by the sweep.
        c = sc.withFree;
        ZSNonObject* f = c->firstFree;
        c->firstFree = f->nextFree;
        slot = reinterpret_cast<char*>(f);
        if (!c->firstFree) {
            // The used count has not been raised yet, so a chunk whose last freed slot is taken
            // must come to exactly its capacity; the chunk serving the bump pointer is exempt.
            if (c->used + 1 != c->capacity && c != sc.freshChunk) abort();
            unlink_free(c);
        }
    } else {
        if (sc.bump == sc.bumpEnd) add_chunk(sc, index);
        c = sc.freshChunk;
        slot = sc.bump;
        sc.bump += size;
    }
    c->used++;
    // Wipes what an earlier occupant or the raw page left, so construct finds zeros behind the
    // first word.
    memset(slot + sizeof(void*), 0, size - sizeof(void*));
    ZSObject* obj = cls->construct(slot);
    obj->_zsobject_serial = ++object_serial;
    gc_push_gray(obj);
    zsgc_alloc_since_partial++;
    zs_leave_critical();
    return obj;
}

void gc_mark_roots() {
    for (zs_protect_frame* f = zs_protect_chain; f; f = f->prev)
        for (int i = 0; i < f->num; i++)
            if (f->vars[i]) f->vars[i]->gcMark();
    if (zs_locked_objects) zs_locked_objects->gcMark();
    if (zs_retained_objects) zs_retained_objects->gcMark();
}

// Runs the phases in order as far as the budget of usec microseconds allows. 0 means no limit: the
// call finishes the current cycle, or runs a whole one when idle. Later calls resume in the stored
// state. The result is 0 in every case.
unsigned long gc_step(unsigned long usec) {
    zs_enter_critical();
    double start = current_time();
    zsgc_step_marks = 0;
    zsgc_num_run_partial++;
    zsgc_alloc_since_complete += zsgc_alloc_since_partial;
    zsgc_alloc_since_partial = 0;
    const bool unlimited = usec == 0;
    const double budget = double(usec) / 1000000.0;
    double remaining = budget;
    double roots_time = 0, mark_time = 0, sweep_time = 0;
    unsigned long visits = 0;

    if (zsgc_state == ZSGC_IDLE) {
        cycle_white = cycle_gray = cycle_black = cycle_pink = 0;
        zsgc_state = ZSGC_ROOTS;
        double t0 = current_time();
        // Root marking is not split up, so it may use more than the budget; remaining then drops
        // to zero or below and marking waits for the next step.
        zsgc_hooks.roots();
        roots_time = current_time() - t0;
        cycle_roots_time += roots_time;
        remaining -= roots_time;
        zsgc_state = ZSGC_MARKING;
    }

    if (zsgc_state == ZSGC_MARKING && (unlimited || remaining > 0)) {
        double t0 = current_time();
        uint64_t limit = unlimited ? UINT64_MAX : limit_from(zsgc_hooks.mark_rate, remaining);
        // The limit is on marks made, not on objects popped, and is tested between objects, so an
        // object with many references can overshoot it.
        while (zsgc_step_marks < limit && gray_count > 0) {
            ZSObject* obj = gray_stack[--gray_count];
            obj->_zsobject_colour = ZS_BLACK;
            obj->gcReference();
        }
        mark_time = current_time() - t0;
        cycle_mark_time += mark_time;
        adapt_rate(zsgc_hooks.mark_rate, zsgc_step_marks, mark_time);
        remaining -= mark_time;
        // Stopping below the limit proves that the gray stack ran empty. When the limit was
        // reached the state stays, and the next step that marks finds out whether anything is
        // left.
        if (zsgc_step_marks < limit) zsgc_state = ZSGC_SWEEPING;
    }

    if (zsgc_state == ZSGC_SWEEPING && (unlimited || remaining > 0)) {
        double t0 = current_time();
        uint64_t limit = unlimited ? UINT64_MAX : limit_from(zsgc_hooks.sweep_rate, remaining);
        if (sweep_index == 0) sweep_seek(2);
        while (sweep_chunk && visits < limit) {
            Chunk* c = sweep_chunk;
            size_t size = size_t(sweep_index) * 8;
            int fresh = chunk_fresh(c, sweep_index);
            if (sweep_slot >= fresh) {
                // Never-used slots are free: count them without reading them.
                uint64_t n = uint64_t(c->capacity - sweep_slot);
                // With 168 slots, the sweep at slot 40 and 100 visits left, 100 of the 128 unused
                // slots are counted and the next step resumes at slot 140.
                if (n > limit - visits) n = limit - visits;
                visits += n;
                cycle_pink += n;
                sweep_slot += int(n);
                if (sweep_slot >= c->capacity) sweep_next_chunk(c->next);
                continue;
            }
            char* p = slot_at(c, sweep_slot, size);
            auto* obj = reinterpret_cast<ZSObject*>(p);
            visits++;
            if (is_free_slot(obj)) {
                cycle_pink++;
            } else if (obj->_zsobject_colour == ZS_WHITE) {
                obj->dealloc();
                cycle_white++;
                zsgc_num_alloc--;
                auto* f = ::new (p) ZSNonObject();
                f->_zsobject_colour = ZS_WHITE;
                c->used--;
                SizeClass& sc = size_classes[sweep_index];
                if (c->used == 0) {
                    // The chunk is empty: keep it for any size class.
                    if (c == sc.freshChunk) retire_fresh(sc, sweep_index);
                    unlink_free(c);
                    Chunk* next = c->next;
                    *c->back = next;
                    if (next) next->back = c->back;
                    c->nextFree = free_chunks;
                    c->freeBack = nullptr;
                    free_chunks = c;
                    num_free_chunks++;
                    zsgc_num_total -= c->capacity;
                    sweep_next_chunk(next);
                    continue;
                }
                // The first slot freed in a chunk puts it on its class's list; later ones find
                // freeBack set.
                if (!c->freeBack) push_free(sc, c);
                f->nextFree = c->firstFree;
                c->firstFree = f;
            } else if (obj->_zsobject_colour == ZS_BLACK) {
                obj->_zsobject_colour = ZS_WHITE;
                cycle_black++;
            } else if (obj->_zsobject_colour == ZS_GRAY) {
                cycle_gray++;
            } else {
                abort();
            }
            if (++sweep_slot >= c->capacity) sweep_next_chunk(c->next);
        }
        sweep_time = current_time() - t0;
        cycle_sweep_time += sweep_time;
        adapt_rate(zsgc_hooks.sweep_rate, visits, sweep_time);
        remaining -= sweep_time;
        // Reaching the limit with a chunk still to do means the step ran out of visits; any other
        // exit completes the cycle.
        if (!(visits == limit && sweep_chunk)) {
            zsgc_state = ZSGC_IDLE;
            sweep_index = 0;
            sweep_chunk = nullptr;
            sweep_slot = 0;
            if (zsgc_hooks.debug_level > 1) {
                unsigned long f = cycle_white + cycle_pink;
                unsigned long t = f + cycle_gray + cycle_black;
                fprintf(stderr,
                        "stats: white: %lu gray: %lu black: %lu pink: %lu f/t: %lu/%lu (%.2f)\n"
                        "times: %.3f %.3f %.3f\n",
                        cycle_white, cycle_gray, cycle_black, cycle_pink, f, t,
                        t ? double(t - f) / double(t) : 0.0, cycle_roots_time * 1000,
                        cycle_mark_time * 1000, cycle_sweep_time * 1000);
            }
            zsgc_num_run_complete++;
            zsgc_alloc_since_complete = 0;
            cycle_roots_time = cycle_mark_time = cycle_sweep_time = 0;
        }
    }

    double step_time = current_time() - start;
    cycle_step_time += step_time;
    if (zsgc_hooks.debug_level > 1)
        fprintf(stderr, "gc (%.3f): %.3f %.3f(%lu) %.3f(%lu) %d %.3f/%.3f %.3f\n", budget * 1000,
                roots_time * 1000, mark_time * 1000, zsgc_step_marks, sweep_time * 1000, visits,
                num_free_chunks, step_time * 1000, cycle_step_time * 1000, remaining * 1000);
    if (zsgc_alloc_since_complete == 0) cycle_step_time = 0;
    zs_leave_critical();
    return 0;
}

zsgc_figures zsgc_current_figures() {
    if (!page_size) ZSObject::initialize();
    return {zsgc_step_marks, cycle_white,     cycle_gray, cycle_black,  cycle_pink, gray_count,
            gray_capacity,   num_free_chunks, page_size,  kChunkHeader, kMinSlot};
}

// ---------------------------------------------------------------------------
// Critical sections and memory wrappers.

void zs_leave_critical() {
    // Leaving the outermost section delivers a pending quit; in nested ones it stays pending.
    if (--zs_critical_depth == 0 && zs_quit_pending) leave_critical_quit();
}

void* xmalloc(size_t size) {
    if (size == 0) return nullptr;
    zs_enter_critical();
    void* p = malloc(size);
    zs_leave_critical();
    if (!p) abort();
    return p;
}

void* xcalloc(size_t count, size_t size) {
    size_t n = count * size;
    // Dividing back detects a wrapped product: with 64-bit sizes, 2^61 elements of 16 bytes wrap
    // to 0, and 0 / 16 is not 2^61.
    if (size && n / size != count) abort();
    void* p = xmalloc(n);
    if (p) memset(p, 0, n);
    return p;
}

// Size 0 frees the block and gives null, and a null ptr allocates. The caller must go on with the
// result, since the block can move.
void* xrealloc(void* ptr, size_t size) {
    if (size == 0) {
        if (ptr) {
            zs_enter_critical();
            free(ptr);
            zs_leave_critical();
        }
        return nullptr;
    }
    zs_enter_critical();
    void* p = ptr ? realloc(ptr, size) : malloc(size);
    zs_leave_critical();
    if (!p) abort();
    return p;
}

void xfree(void* ptr) {
    if (!ptr) return;
    zs_enter_critical();
    free(ptr);
    zs_leave_critical();
}

// ---------------------------------------------------------------------------
// Debugging aids.

void gc_dump_protect_frames(int level) {
    static const char* const colours[] = {" gray", " white", " black", " pink"};
    for (zs_protect_frame* f = zs_protect_chain; f; f = f->prev) {
        if (level >= 1) printf("stack %p var %p num %d\n", (void*)f, (void*)f->vars, f->num);
        for (int i = 0; i < f->num; i++) {
            ZSObject* o = f->vars[i];
            if (!o) continue;
            bool freed = is_free_slot(o);
            // Level 0 reports only variables that point at freed slots; level 1 adds the frames
            // and the live objects, level 2 the colours.
            if (level < 1 && !freed) continue;
            printf(" %d %p %s", i, (void*)o, o->zsClass()->name);
            if (freed)
                printf(" *NONOBJECT*");
            else if (level >= 2) {
                int c = o->_zsobject_colour;
                printf(" colour %d%s", c, c >= 0 && c <= 3 ? colours[c] : " *BAD COLOUR*");
            }
            printf("\n");
        }
    }
}

void gc_dump_size_classes() {
    for (int i = 2; i < num_size_classes; i++) {
        printf("slot index=%d", i);
        printf(" chunk_list=%p item_size=%ld\n", (void*)&size_classes[i], long(i) * 8);
        for (Chunk* c = size_classes[i].all; c; c = c->next)
            printf("  chunk %p num=%d cap=%d\n", (void*)c, c->used, c->capacity);
    }
}

// Aborts unless every back link holds the address of the very pointer that leads to its chunk, be
// it a list head or the previous chunk's link. unlink_free and the sweep write through these
// links, so a wrong one would corrupt memory elsewhere.
void gc_check_chunks() {
    for (int i = 0; i < num_size_classes; i++) {
        for (Chunk** pp = &size_classes[i].all; *pp; pp = &(*pp)->next)
            if ((*pp)->back != pp) abort();
        for (Chunk** pp = &size_classes[i].withFree; *pp; pp = &(*pp)->nextFree)
            if ((*pp)->freeBack != pp) abort();
    }
}

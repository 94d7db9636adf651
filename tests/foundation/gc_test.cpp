// The collector: reachability, the incremental step and its write barrier,
// chunk reuse, the gray stack and messages to freed slots.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/ZSObject.h"
#include "foundation/ZSVector.h"
#include "tests/foundation/heap_support.h"

namespace {

// A node with two object fields and a record of its deallocation.
class GcNode : public ZSObject {
    ZS_CLASS(GcNode, ZSObject)
public:
    ZSRef<ZSObject> left;
    ZSRef<ZSObject> right;
    int id = 0;
    static int deallocs;

    static GcNode* make(int id) {
        GcNode* n = gcAlloc<GcNode>();
        n->id = id;
        return n;
    }
    void gcReference() override {
        left.mark();
        right.mark();
        ZSObject::gcReference();
    }
    void dealloc() override { deallocs++; }
    // A store that bypasses the write barrier: the fault the barrier prevents.
    void rawStoreLeft(ZSObject* v) { *reinterpret_cast<ZSObject**>(&left) = v; }
};
int GcNode::deallocs = 0;
ZS_DEFINE_CLASS(GcNode);

// Instances of sizes no other test uses, for chunk accounting.
class GcWide : public ZSObject {
    ZS_CLASS(GcWide, ZSObject)
public:
    char payload[184];
};
ZS_DEFINE_CLASS(GcWide);

class GcWider : public ZSObject {
    ZS_CLASS(GcWider, ZSObject)
public:
    char payload[296];
};
ZS_DEFINE_CLASS(GcWider);

class GcMid : public ZSObject {
    ZS_CLASS(GcMid, ZSObject)
public:
    char payload[232];
};
ZS_DEFINE_CLASS(GcMid);

template <class T> T* gcAlloc() { return ZSObject::gcAlloc<T>(); }

class Gc : public Heap {
protected:
    void SetUp() override {
        Heap::SetUp();
        // Start from an idle collector with nothing pending.
        ZSObject::gc();
        ZSObject::gc();
    }
};

TEST_F(Gc, SlotSizes) {
    auto f = zsgc_current_figures();
    EXPECT_EQ(f.chunk_header, 56u);
    EXPECT_EQ(f.min_slot, 24u);
    struct {
        size_t instance, slot;
    } cases[] = {{1, 24}, {16, 24}, {24, 24}, {25, 32}, {32, 32}, {33, 40}, {200, 200}};
    for (auto& c : cases)
        EXPECT_EQ(zsgc_slot_size(c.instance), c.slot) << c.instance;
}

TEST_F(Gc, ReachabilityAcrossFullCollections) {
    ZSVector* registry = ZSVector::vector();
    registry->gcLock();

    GcNode* locked = GcNode::make(1);
    locked->gcLock();
    GcNode* viaVector = GcNode::make(2);
    registry->addElement(viaVector);
    GcNode* grandchild = GcNode::make(3); // reachable through a locked object's field
    locked->left.set(locked, grandchild);
    GcNode* unprotected = GcNode::make(4);
    GcNode* cycleA = GcNode::make(5);
    GcNode* cycleB = GcNode::make(6);
    cycleA->left.set(cycleA, cycleB);
    cycleB->left.set(cycleB, cycleA);

    int before = GcNode::deallocs;
    {
        ZSLocal<GcNode> protectedLocal(GcNode::make(7));
        unsigned long liveBefore = zsgc_num_alloc;
        // Three full cycles: new objects are gray and survive the first.
        for (int i = 0; i < 3; i++)
            ZSObject::gc();
        EXPECT_FALSE(is_freed(protectedLocal));
        EXPECT_EQ(protectedLocal->id, 7);
        EXPECT_EQ(liveBefore - zsgc_num_alloc, 3u);
    }

    struct {
        GcNode* node;
        int id;
        bool survives;
    } rows[] = {
        {locked, 1, true},       {viaVector, 2, true}, {grandchild, 3, true},
        {unprotected, 4, false}, {cycleA, 5, false},   {cycleB, 6, false},
    };
    for (auto& r : rows) {
        EXPECT_EQ(!is_freed(r.node), r.survives) << "object " << r.id;
        if (r.survives) {
            EXPECT_EQ(r.node->id, r.id);
        }
    }
    EXPECT_EQ(GcNode::deallocs - before, 3);

    // Once its frame is gone, the protected local goes too.
    ZSObject::gc();
    EXPECT_EQ(GcNode::deallocs - before, 4);

    locked->gcUnlock();
    registry->gcUnlock();
    ZSObject::gc();
    ZSObject::gc();
    EXPECT_TRUE(is_freed(locked));
    EXPECT_TRUE(is_freed(viaVector));
    EXPECT_TRUE(is_freed(grandchild));
}

// Builds a locked holder with a long chain below it, and a white object held
// by nothing, then stops a budgeted step in the marking phase once the holder
// is black.
struct Incremental {
    GcNode* holder;
    GcNode* loose;

    Incremental() {
        holder = GcNode::make(100);
        holder->gcLock();
        GcNode* prev = holder;
        for (int i = 0; i < 5000; i++) {
            GcNode* n = GcNode::make(1000 + i);
            prev->right.set(prev, n);
            prev = n;
        }
        {
            ZSLocal<GcNode> keep(GcNode::make(200));
            loose = keep;
            ZSObject::gc();
            ZSObject::gc();
        }
        EXPECT_EQ(loose->_zsobject_colour, ZS_WHITE);
        EXPECT_EQ(zsgc_state, ZSGC_IDLE);
        // About ten marks per one-second step, until the holder is scanned.
        for (int i = 0; i < 100 && holder->_zsobject_colour != ZS_BLACK; i++) {
            zsgc_hooks.mark_rate = 10;
            ZSObject::gc(1000000);
            EXPECT_EQ(zsgc_state, ZSGC_MARKING);
        }
        EXPECT_EQ(holder->_zsobject_colour, ZS_BLACK);
        EXPECT_GT(zsgc_current_figures().gray_count, 0);
    }
    ~Incremental() {
        holder->gcUnlock();
        zsgc_hooks.mark_rate = 100000;
    }
};

TEST_F(Gc, BudgetedStepAndWriteBarrier) {
    Incremental s;
    int runs = zsgc_num_run_complete;
    s.holder->left.set(s.holder, s.loose); // the barrier marks the stored object
    EXPECT_EQ(s.loose->_zsobject_colour, ZS_GRAY);
    ZSObject::gc(); // finishes the cycle under way, no more
    EXPECT_EQ(zsgc_num_run_complete, runs + 1);
    EXPECT_EQ(zsgc_state, ZSGC_IDLE);
    ZSObject::gc();
    EXPECT_FALSE(is_freed(s.loose));
    EXPECT_EQ(s.loose->id, 200);
}

// Stores into protected variables once the roots are scanned mark the stored
// object, as field stores do: it lives to the end of the cycle.
TEST_F(Gc, StoreIntoProtectedVariableDuringMarking) {
    ZSLocal<GcNode> local;
    ZSObject* vars[1] = {nullptr};
    ZSProtectVars frame(vars, 1);
    struct {
        const char* how;
        void (*store)(ZSLocal<GcNode>&, ZSProtectVars&, GcNode*);
    } rows[] = {
        {"ZSLocal assignment", [](ZSLocal<GcNode>& l, ZSProtectVars&, GcNode* n) { l = n; }},
        {"ZSProtectVars slot", [](ZSLocal<GcNode>&, ZSProtectVars& f, GcNode* n) { f.set(0, n); }},
    };
    for (auto& r : rows) {
        Incremental s;
        r.store(local, frame, s.loose);
        EXPECT_EQ(s.loose->_zsobject_colour, ZS_GRAY) << r.how;
        ZSObject::gc(); // the rest of the cycle whose roots were scanned
        ASSERT_FALSE(is_freed(s.loose)) << r.how;
        EXPECT_EQ(s.loose->id, 200) << r.how;
        local = nullptr;
        frame.set(0, nullptr);
    }
}

TEST_F(Gc, StoreWithoutBarrierLosesTheObject) {
    Incremental s;
    s.holder->rawStoreLeft(s.loose);
    EXPECT_EQ(s.loose->_zsobject_colour, ZS_WHITE);
    ZSObject::gc();
    EXPECT_TRUE(is_freed(s.loose));
    s.holder->rawStoreLeft(nullptr);
}

TEST_F(Gc, BudgetSmallerThanRootsStillMarksEveryRoot) {
    // Enough protected roots that marking them takes far over a microsecond.
    std::vector<ZSObject*> roots;
    for (int i = 0; i < 50000; i++)
        roots.push_back(GcNode::make(i));
    ZSProtectVars frame(roots.data(), int(roots.size()));
    ZSObject::gc();
    ZSObject::gc();
    ASSERT_EQ(roots.back()->_zsobject_colour, ZS_WHITE);
    ZSObject::gc(1); // one microsecond: the roots phase runs whole, then nothing
    for (ZSObject* r : roots)
        ASSERT_EQ(r->_zsobject_colour, ZS_GRAY);
    EXPECT_EQ(zs_locked_objects->_zsobject_colour, ZS_GRAY);
    EXPECT_EQ(zsgc_state, ZSGC_MARKING);
    ZSObject::gc();
}

// The slots of one chunk of T's size class.
template <class T> size_t slots_per_chunk() {
    auto fig = zsgc_current_figures();
    return (fig.page_size - fig.chunk_header) / zsgc_slot_size(sizeof(T));
}

// Enough new instances of T to fill that many chunks.
template <class T> std::vector<ZSObject*> fill_chunks(size_t chunks) {
    std::vector<ZSObject*> objects;
    for (size_t i = 0; i < chunks * slots_per_chunk<T>(); i++)
        objects.push_back(gcAlloc<T>());
    return objects;
}

TEST_F(Gc, EmptyChunkIsReusedByAnotherSizeClass) {
    const size_t perChunk = slots_per_chunk<GcWide>();
    std::vector<ZSObject*> wide = fill_chunks<GcWide>(3);
    auto f0 = zsgc_current_figures();
    unsigned long totalWith = zsgc_num_total;
    ZSObject::gc();
    ZSObject::gc();
    auto f1 = zsgc_current_figures();
    EXPECT_GE(f1.free_chunks, f0.free_chunks + 3);
    EXPECT_EQ(totalWith - zsgc_num_total, 3 * perChunk);

    // The next chunk any size class takes is one of those pages.
    ZSObject* wider = gcAlloc<GcWider>();
    EXPECT_EQ(zsgc_current_figures().free_chunks, f1.free_chunks - 1);
    auto near = [&](ZSObject* a, ZSObject* b) {
        auto d = reinterpret_cast<char*>(a) - reinterpret_cast<char*>(b);
        return d > -long(f0.page_size) && d < long(f0.page_size);
    };
    bool reused = false;
    for (ZSObject* w : wide)
        reused = reused || near(w, wider);
    EXPECT_TRUE(reused);
    gc_check_chunks();
}

// A chunk left partly used by a collection hands out its freed slots again
// before the heap grows.
TEST_F(Gc, FreedSlotsOfPartlyUsedChunksAreReused) {
    // Two whole chunks of a size class no other test uses: no fresh slot is left.
    std::vector<ZSObject*> objects = fill_chunks<GcMid>(2);
    std::set<ZSObject*> freedSlots;
    for (size_t i = 1; i < objects.size(); i += 2) {
        freedSlots.insert(objects[i]);
        objects[i] = nullptr;
    }
    ZSProtectVars frame(objects.data(), int(objects.size()));
    ZSObject::gc();
    ZSObject::gc();
    for (ZSObject* o : freedSlots)
        ASSERT_TRUE(is_freed(o));
    const unsigned long total = zsgc_num_total;
    const int emptyChunks = zsgc_current_figures().free_chunks;

    std::vector<ZSObject*> again;
    for (size_t i = 0; i < freedSlots.size(); i++)
        again.push_back(gcAlloc<GcMid>());
    EXPECT_EQ(zsgc_num_total, total);
    EXPECT_EQ(zsgc_current_figures().free_chunks, emptyChunks);
    EXPECT_EQ(std::set<ZSObject*>(again.begin(), again.end()), freedSlots);
    gc_check_chunks();
}

TEST_F(Gc, ObjectMadeDuringTheSweepSurvivesThatCycleAndTheNext) {
    // Enough garbage that a sweep of ten slots stops half-way.
    for (int i = 0; i < 2000; i++)
        GcNode::make(i);
    ZSObject::gc();
    zsgc_hooks.sweep_rate = 10;
    for (int i = 0; i < 100 && zsgc_state != ZSGC_SWEEPING; i++) {
        zsgc_hooks.sweep_rate = 10;
        ZSObject::gc(1000000);
    }
    zsgc_hooks.sweep_rate = 100000;
    ASSERT_EQ(zsgc_state, ZSGC_SWEEPING);
    GcNode* late = GcNode::make(7); // unreachable, gray and on the gray stack
    int deallocs = GcNode::deallocs;
    ZSObject::gc(); // the rest of this cycle leaves the gray slot alone
    EXPECT_EQ(zsgc_state, ZSGC_IDLE);
    EXPECT_FALSE(is_freed(late));
    ZSObject::gc(); // the next cycle scans it from the gray stack: black, then white
    EXPECT_FALSE(is_freed(late));
    EXPECT_EQ(late->_zsobject_colour, ZS_WHITE);
    ZSObject::gc(); // unreachable since
    EXPECT_TRUE(is_freed(late));
    EXPECT_GT(GcNode::deallocs, deallocs);
}

TEST_F(Gc, GrayStackDoubles) {
    auto f = zsgc_current_figures();
    EXPECT_EQ(f.gray_count, 0);
    ASSERT_GE(f.gray_capacity, 1024);
    EXPECT_EQ(f.gray_capacity & (f.gray_capacity - 1), 0); // 1024 doubled k times
    int cap = f.gray_capacity;
    for (int i = 0; i < cap; i++)
        GcNode::make(i);
    EXPECT_EQ(zsgc_current_figures().gray_capacity, cap);
    GcNode::make(0);
    EXPECT_EQ(zsgc_current_figures().gray_capacity, 2 * cap);
    ZSObject::gc();
    EXPECT_EQ(zsgc_current_figures().gray_count, 0);
}

TEST_F(Gc, RetainAndReleaseOnlyCount) {
    GcNode* n = GcNode::make(1);
    EXPECT_EQ(n->retainCount(), 4294967295u);
    n->retain();
    EXPECT_EQ(n->retainCount(), 0u);
    n->release();
    // Releasing at count 0 only warns.
    testing::internal::CaptureStderr();
    n->release();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(">: release called with zero refcount\n"), std::string::npos) << err;
    EXPECT_EQ(n->_zsobject_refcount, 0);
    n->_zsobject_refcount = 0xffff;
    n->retain();
    EXPECT_EQ(n->_zsobject_refcount, 0xffff);
    n->release();
    EXPECT_EQ(n->_zsobject_refcount, 0xffff);
}

TEST_F(Gc, LockTwiceAborts) {
    GcNode* n = GcNode::make(1);
    n->gcLock();
    EXPECT_DEATH(n->gcLock(), "");
    n->gcUnlock();
    EXPECT_DEATH(n->gcUnlock(), "");
}

TEST_F(Gc, MessageToFreedSlotEndsTheProcess) {
    GcNode* holder = GcNode::make(2);
    holder->gcLock();
    GcNode* n = GcNode::make(1);
    ZSObject::gc();
    ZSObject::gc();
    ASSERT_TRUE(is_freed(n));
    EXPECT_DEATH(n->hash(), "Message `hash' sent to unallocated instance [0-9a-f]+\n");
    EXPECT_DEATH(n->stringp(), "Message `stringp' sent to unallocated instance");
    EXPECT_DEATH(n->enumerator(), "Message `enumerator' sent to unallocated instance");
    // A stale reference met by the marker is caught the same way.
    holder->rawStoreLeft(n);
    EXPECT_DEATH(
        {
            ZSObject::gc();
            ZSObject::gc();
        },
        "Message `gcReference' sent to unallocated instance");
    holder->rawStoreLeft(nullptr);
    holder->gcUnlock();
}

} // namespace

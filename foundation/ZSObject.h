// The root of every collected class, the class descriptors and their
// registry, and the helpers every class uses to cooperate with the collector:
// the field wrapper that applies the write barrier and the protection frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "foundation/ZSFmtArg.h"

class ZSObject;
class ZSClass;
class ZSVector;
class ZSEnumerator;
class ZSStream;
class ZSInputStream;
class ZSOutputStream;
class ZSSeekableStream;
class ZSStringProtocol;

// Colours of the tri-colour marking. A free slot keeps colour white and has
// the class ZSNonObject ("pink" in the statistics).
enum : int8_t { ZS_GRAY = 0, ZS_WHITE = 1, ZS_BLACK = 2 };

// ---------------------------------------------------------------------------
// Class descriptors. Every class has one static ZSClass, constant-initialised
// and linked into the registry before main runs.

template <class T> ZSObject* zs_construct(void* slot) noexcept;

// The protocols (interface classes beside ZSObject) an object may adopt. Each
// descriptor answers for its class which of them it adopts and where the
// protocol's part of an instance is, without a run-time type search.
enum ZSProtocol : int {
    ZS_PROTOCOL_STREAM,
    ZS_PROTOCOL_INPUT_STREAM,
    ZS_PROTOCOL_OUTPUT_STREAM,
    ZS_PROTOCOL_SEEKABLE_STREAM,
    ZS_PROTOCOL_STRING
};
template <class T> void* zs_adopted_protocol(ZSObject* o, int protocol) noexcept;
void* zs_no_protocol(ZSObject* o, int protocol) noexcept;

// Every class with instances declares its own descriptor: the protocol
// answers rely on an object's descriptor being that of its exact class.
#define ZS_CLASS(T, Base)                                                                          \
public:                                                                                            \
    using Super = Base;                                                                            \
    using ZSDescribed = T;                                                                         \
    static ZSClass classInfo;                                                                      \
    ZSClass* zsClass() const override { return &classInfo; }                                       \
                                                                                                   \
private:

// In the class's source file: the descriptor and its registration.
#define ZS_DEFINE_CLASS(T)                                                                         \
    static_assert(std::is_trivially_destructible_v<T>, #T " must be trivially destructible");      \
    static_assert(alignof(T) <= 8, #T " is over-aligned");                                         \
    static_assert(sizeof(T) <= 4096 - 48, #T " does not fit in a chunk");                          \
    static_assert(std::is_base_of_v<T::Super, T>, #T " does not derive from its super");           \
    constinit ZSClass T::classInfo{#T, &T::Super::classInfo, sizeof(T), &zs_construct<T>,          \
                                   &zs_adopted_protocol<T>};                                       \
    static ZSClassRegistrar zs_registrar_##T(T::classInfo)

// A class that is never instantiated (an interface or an abstract base).
#define ZS_DEFINE_ABSTRACT_CLASS(T)                                                                \
    static_assert(std::is_base_of_v<T::Super, T>, #T " does not derive from its super");           \
    constinit ZSClass T::classInfo{#T, &T::Super::classInfo, sizeof(T), nullptr,                   \
                                   &zs_adopted_protocol<T>};                                       \
    static ZSClassRegistrar zs_registrar_##T(T::classInfo)

// ---------------------------------------------------------------------------
// The root object.

class ZSObject {
public:
    // The header, after the vtable pointer that plays the class pointer.
    int8_t _zsobject_colour = ZS_GRAY;
    uint8_t _zsobject_locked = 0;
    uint16_t _zsobject_refcount = 0;
    // Identity: hashes and therefore every enumeration order are by serial
    // number, never by address, so outputs are the same from run to run.
    uint32_t _zsobject_serial = 0;

    constexpr ZSObject() = default;
    ZSObject(const ZSObject&) = delete;
    ZSObject& operator=(const ZSObject&) = delete;
    static void* operator new(size_t) = delete;
    static void operator delete(void*) = delete;
    // Placement into a collector slot (or static storage) only.
    static void* operator new(size_t, void* p) noexcept { return p; }

    using ZSDescribed = ZSObject;
    static ZSClass classInfo;
    virtual ZSClass* zsClass() const { return &classInfo; }

    // --- Collector protocol -------------------------------------------------
    // Allocation: the only way collected objects are made. The object is
    // gray, zero-filled and on the gray stack; the caller sends its init.
    template <class T> static T* gcAlloc();
    // A plain object outside the collector's heap (zero-filled, colour gray,
    // so never scanned nor swept): it lives for the whole run, and no
    // collected object may be held by it alone.
    template <class T> static T* alloc();
    // gc: a whole cycle (or the rest of the current one); gc(usec): a step.
    static unsigned long gc();
    static unsigned long gc(unsigned long usec);
    static void initialize(); // caches the page size
    static void init();       // creates zs_locked_objects

    // Marks the object reachable: white becomes gray and is pushed.
    void gcMark();
    // Marks every object the receiver holds; overrides call Super's last.
    virtual void gcReference();
    // Frees the plain buffers the object owns; only the sweep calls it.
    virtual void dealloc();
    ZSObject* free() { return nullptr; }
    void gcLock();
    void gcUnlock();
    ZSObject* retain();
    void release();
    unsigned retainCount() const { return unsigned(_zsobject_refcount) - 1u; }
    ZSObject* self() { return this; }

    // --- Root behaviour ------------------------------------------------------
    virtual int compare(ZSObject* other);
    // The receiver when compare() answers 0, else null.
    virtual ZSObject* equal(ZSObject* other);
    virtual unsigned hash() { return _zsobject_serial; }
    virtual void print(ZSObject* stream, bool quoted);
    virtual void printListElement(ZSObject* stream, bool quoted);
    virtual ZSObject* eval() { return this; }
    virtual ZSObject* evalWithArguments(ZSObject* args);

    // Type predicates of the interpreter.
    virtual bool consp() const { return false; }
    virtual bool emptyp() const { return false; }
    virtual bool floatp() const { return false; }
    virtual bool integerp() const { return false; }
    virtual bool lambdap() const { return false; }
    virtual bool listp() const { return false; }
    virtual bool nilp() const { return false; }
    virtual bool sequencep() const { return false; }
    virtual bool stackp() const { return false; }
    virtual bool stringp() const { return false; }
    virtual bool streamp() const { return false; }
    virtual bool subroutinep() const { return false; }
    virtual bool symbolp() const { return false; }

    // Sequences answer a new enumerator over their elements; other objects null.
    virtual ZSEnumerator* enumerator();

    // Errors signal the condition `error` and do not return; warnings write a
    // line on the standard error stream and answer the receiver.
    template <class... A> [[noreturn]] void error(const char* fmt, const A&... args) {
        const ZSFmtArg a[] = {ZSFmtArg(args)..., ZSFmtArg(0)};
        errorv(fmt, ZSFmtArgs(a, sizeof...(A)));
    }
    template <class... A> ZSObject* warning(const char* fmt, const A&... args) {
        const ZSFmtArg a[] = {ZSFmtArg(args)..., ZSFmtArg(0)};
        return warningv(fmt, ZSFmtArgs(a, sizeof...(A)));
    }
    // The class formats are used when the receiver is a class.
    [[noreturn]] void errorv(const char* fmt, ZSFmtArgs args);
    ZSObject* warningv(const char* fmt, ZSFmtArgs args);

protected:
    ~ZSObject() = default;
};

// ---------------------------------------------------------------------------
// A class is an object too (printed "#<class NAME>", compared by identity).
// Descriptors are static: colour gray for ever, never scanned nor swept.

class ZSClass final : public ZSObject {
public:
    const char* name;
    const ZSClass* super;
    uint32_t instanceSize;
    ZSObject* (*construct)(void* slot) noexcept;
    // The part of an instance that is the protocol (a ZSProtocol), or null
    // when the class does not adopt it.
    void* (*protocol)(ZSObject* o, int protocol) noexcept;
    ZSClass* nextRegistered = nullptr;

    constexpr ZSClass(const char* n, const ZSClass* s, uint32_t size,
                      ZSObject* (*c)(void*) noexcept,
                      void* (*p)(ZSObject*, int) noexcept = &zs_no_protocol)
        : name(n), super(s), instanceSize(size), construct(c), protocol(p) {}

    using ZSDescribed = ZSClass;
    static ZSClass classInfo;
    ZSClass* zsClass() const override { return &classInfo; }

    // The registry: every class by name (null when unknown), and in order.
    static ZSClass* named(const char* name);
    static ZSClass* firstRegistered();
    bool isSubclassOf(const ZSClass* other) const {
        for (const ZSClass* c = this; c; c = c->super)
            if (c == other) return true;
        return false;
    }

    // t (the receiver before the symbols exist) for the class itself, else null.
    ZSObject* equal(ZSObject* other) override;
    void print(ZSObject* stream, bool quoted) override;
};

struct ZSClassRegistrar {
    explicit ZSClassRegistrar(ZSClass& cls);
};

// Whether an object is an instance of T or of a subclass (null-tolerant).
template <class T> inline T* zs_cast(ZSObject* o) {
    static_assert(std::is_same_v<typename T::ZSDescribed, T>, "zs_cast needs a described class");
    if (!o) return nullptr;
    return o->zsClass()->isSubclassOf(&T::classInfo) ? static_cast<T*>(o) : nullptr;
}

// The protocol part of an object of the class T, when T adopts P.
template <class P, class T> inline void* zs_protocol_part(T* o) noexcept {
    if constexpr (std::is_base_of_v<P, T>)
        return static_cast<P*>(o);
    else
        return nullptr;
}

template <class T> void* zs_adopted_protocol(ZSObject* o, int protocol) noexcept {
    T* t = static_cast<T*>(o);
    switch (protocol) {
    case ZS_PROTOCOL_STREAM:
        return zs_protocol_part<ZSStream>(t);
    case ZS_PROTOCOL_INPUT_STREAM:
        return zs_protocol_part<ZSInputStream>(t);
    case ZS_PROTOCOL_OUTPUT_STREAM:
        return zs_protocol_part<ZSOutputStream>(t);
    case ZS_PROTOCOL_SEEKABLE_STREAM:
        return zs_protocol_part<ZSSeekableStream>(t);
    case ZS_PROTOCOL_STRING:
        return zs_protocol_part<ZSStringProtocol>(t);
    }
    return nullptr;
}

// The protocol P (a ZSProtocol) of an object, or null (null-tolerant).
template <class P> inline P* zs_protocol(ZSObject* o, int protocol) {
    if (!o) return nullptr;
    return static_cast<P*>(o->zsClass()->protocol(o, protocol));
}

// ---------------------------------------------------------------------------
// The class of free slots: every message sent to it ends the process with
// "Message `...' sent to unallocated instance ...".

class ZSNonObject final : public ZSObject {
public:
    ZSNonObject* nextFree = nullptr;

    using ZSDescribed = ZSNonObject;
    static ZSClass classInfo;
    ZSClass* zsClass() const override { return &classInfo; }

    void gcReference() override;
    void dealloc() override;
    int compare(ZSObject*) override;
    ZSObject* equal(ZSObject*) override;
    unsigned hash() override;
    void print(ZSObject*, bool) override;
    void printListElement(ZSObject*, bool) override;
    ZSObject* eval() override;
    ZSObject* evalWithArguments(ZSObject*) override;
    bool consp() const override;
    bool emptyp() const override;
    bool floatp() const override;
    bool integerp() const override;
    bool lambdap() const override;
    bool listp() const override;
    bool nilp() const override;
    bool sequencep() const override;
    bool stackp() const override;
    bool stringp() const override;
    bool streamp() const override;
    bool subroutinep() const override;
    bool symbolp() const override;
    ZSEnumerator* enumerator() override;
    // Ends the process with the text for a message to a freed slot.
    [[noreturn]] void unallocated(const char* selector) const;
};

// ---------------------------------------------------------------------------
// The collector's hooks, state and counters.

struct zsgc_hooks_t {
    int debug_level; // first word: bound to the interpreter and set by -dgc
    uint32_t mark_rate;
    uint32_t sweep_rate;
    ZSObject* (*alloc)(const ZSClass* cls);
    unsigned long (*step)(unsigned long usec);
    void (*roots)();
};
extern zsgc_hooks_t zsgc_hooks;

ZSObject* gc_alloc(const ZSClass* cls);
unsigned long gc_step(unsigned long usec);
void gc_mark_roots();
void gc_push_gray(ZSObject* obj);

enum { ZSGC_IDLE = 0, ZSGC_ROOTS = 1, ZSGC_MARKING = 2, ZSGC_SWEEPING = 3 };
extern int zsgc_state;

extern unsigned long zsgc_num_alloc;
extern unsigned long zsgc_num_total;
extern unsigned long zsgc_alloc_since_partial;
extern unsigned long zsgc_alloc_since_complete;
extern int zsgc_num_run_partial;
extern int zsgc_num_run_complete;
extern unsigned long zsgc_partial_threshold;
extern unsigned long zsgc_partial_time_limit;
extern unsigned long zsgc_total_threshold;
extern unsigned long zsgc_total_time_limit;
extern unsigned long zsgc_alloc_limit;

// Figures for tests and statistics.
struct zsgc_figures {
    unsigned long step_marks;               // gcMark calls in the current step
    unsigned long white, gray, black, pink; // the current cycle's sweep counts
    int gray_count, gray_capacity;          // the gray stack
    int free_chunks;                        // empty chunks kept for reuse
    size_t page_size, chunk_header, min_slot;
};
zsgc_figures zsgc_current_figures();
// The slot size an instance of the class gets.
size_t zsgc_slot_size(size_t instance_size);

// Debugging aids.
void gc_dump_protect_frames(int level);
void gc_dump_size_classes();
void gc_check_chunks();

// ---------------------------------------------------------------------------
// Roots.

struct zs_protect_frame {
    zs_protect_frame* prev;
    ZSObject** vars;
    int num;
};
extern zs_protect_frame* zs_protect_chain;
extern ZSVector* zs_locked_objects;
extern ZSVector* zs_retained_objects;

// A protected local: a one-variable frame linked for the extent of a block.
// Assignment marks the stored object, as every store into a protected
// variable must. Non-local exits are exceptions, so the destructor always
// restores the chain.
template <class T> class ZSLocal {
public:
    explicit ZSLocal(T* v = nullptr) : var_(v) {
        frame_ = {zs_protect_chain, reinterpret_cast<ZSObject**>(&var_), 1};
        if (var_) static_cast<ZSObject*>(var_)->gcMark();
        zs_protect_chain = &frame_;
    }
    ~ZSLocal() { zs_protect_chain = frame_.prev; }
    ZSLocal(const ZSLocal&) = delete;
    ZSLocal& operator=(const ZSLocal&) = delete;
    ZSLocal& operator=(T* v) {
        if (v) static_cast<ZSObject*>(v)->gcMark();
        var_ = v;
        return *this;
    }
    T* get() const { return var_; }
    operator T*() const { return var_; }
    T* operator->() const { return var_; }

private:
    T* var_;
    zs_protect_frame frame_;
};

// A frame over a run of object variables owned by the caller (an argument
// array, a static). Stores into them must go through set().
class ZSProtectVars {
public:
    ZSProtectVars(ZSObject** vars, int num);
    ~ZSProtectVars() { zs_protect_chain = frame_.prev; }
    ZSProtectVars(const ZSProtectVars&) = delete;
    ZSProtectVars& operator=(const ZSProtectVars&) = delete;
    void set(int i, ZSObject* v) {
        if (v) v->gcMark();
        frame_.vars[i] = v;
    }

private:
    zs_protect_frame frame_;
};

// ---------------------------------------------------------------------------
// The interpreter's truth values: the symbols t and nil. Null until the
// foundation start-up has made the symbols.
extern ZSObject* zs_t;
extern ZSObject* zs_nil;

// ---------------------------------------------------------------------------
// The write barrier. No black object may refer to a white one: before a
// non-null reference is stored into a black object, the stored object is
// marked.

inline void zs_barrier(const ZSObject* owner, ZSObject* v) {
    if (v && owner->_zsobject_colour == ZS_BLACK) v->gcMark();
}

// An object field. Plain assignment does not compile: every store goes
// through set(owner, value), which applies the barrier.
template <class T> class ZSRef {
public:
    constexpr ZSRef() = default;
    ZSRef(const ZSRef&) = default;
    ZSRef& operator=(const ZSRef&) = delete;
    ZSRef& operator=(T*) = delete;
    void set(const ZSObject* owner, T* v) {
        zs_barrier(owner, v);
        p_ = v;
    }
    T* get() const { return p_; }
    operator T*() const { return p_; }
    T* operator->() const { return p_; }
    void mark() const {
        if (p_) static_cast<ZSObject*>(p_)->gcMark();
    }

private:
    T* p_ = nullptr;
};

// ---------------------------------------------------------------------------
// Critical sections, and the memory wrappers (which abort on exhaustion).

extern int zs_critical_depth;
extern int zs_quit_pending;
inline void zs_enter_critical() { ++zs_critical_depth; }
void zs_leave_critical(); // may raise the pending quit

void* xmalloc(size_t size);
void* xcalloc(size_t count, size_t size);
void* xrealloc(void* ptr, size_t size);
void xfree(void* ptr);

// ---------------------------------------------------------------------------

inline void ZSObject::gcMark() {
    extern unsigned long zsgc_step_marks;
    ++zsgc_step_marks;
    if (_zsobject_colour == ZS_WHITE) {
        _zsobject_colour = ZS_GRAY;
        gc_push_gray(this);
    }
}

// T has a descriptor of its own (declared with ZS_CLASS).
template <class T> constexpr bool zs_described_v = std::is_same_v<typename T::ZSDescribed, T>;

template <class T> ZSObject* zs_construct(void* slot) noexcept {
    static_assert(zs_described_v<T>, "a class with instances needs ZS_CLASS");
    T* obj = ::new (slot) T();
    return static_cast<ZSObject*>(obj);
}

// The allocator's state, for the inline fast path of gcAlloc.
namespace zsgc_detail {
struct Chunk {
    Chunk* next;            // all-chunks list of the size class
    Chunk** back;           // the pointer that points to this chunk there
    Chunk* nextFree;        // list of chunks with a free slot (or of empty chunks)
    Chunk** freeBack;       // null while not on the free-slot list
    ZSNonObject* firstFree; // the chunk's free slots; null when full
    int used;
    int capacity;
    int fresh; // slots from this index on have never held an object
};
// A size class also hands out the never-used slots of one chunk, its fresh
// chunk, by bumping a pointer: a new chunk needs no threading.
struct SizeClass {
    Chunk* all;
    Chunk* withFree;
    Chunk* freshChunk;
    char* bump;
    char* bumpEnd;
};
extern SizeClass* size_classes;
extern int num_size_classes;
extern ZSObject** gray_stack;
extern int gray_count;
extern int gray_capacity;
extern uint32_t object_serial;
constexpr size_t kChunkHeader = sizeof(Chunk);
constexpr size_t kMinSlot = sizeof(ZSNonObject);
constexpr size_t slot_size(size_t instance_size) {
    size_t size = (instance_size + 7) & ~size_t(7);
    return size < kMinSlot ? kMinSlot : size;
}
[[gnu::noinline]] void leave_critical_quit();
} // namespace zsgc_detail

// A plain object outside the collector's heap, zero-filled; it lives for the
// whole run and is never scanned.
template <class T> T* ZSObject::alloc() {
    static_assert(std::is_base_of_v<ZSObject, T>);
    static_assert(zs_described_v<T>, "a class with instances needs ZS_CLASS");
    zs_enter_critical();
    void* p = xcalloc(1, sizeof(T));
    T* obj = ::new (p) T();
    zs_leave_critical();
    return obj;
}

// The common case, taken inline: the default allocation hook, a fresh slot of
// the class's size, room on the gray stack. Anything else goes through the
// hook.
template <class T> T* ZSObject::gcAlloc() {
    static_assert(std::is_base_of_v<ZSObject, T>);
    static_assert(zs_described_v<T>, "a class with instances needs ZS_CLASS");
    using namespace zsgc_detail;
    constexpr size_t size = slot_size(sizeof(T));
    constexpr int index = int(size / 8);
    if (zsgc_hooks.alloc == &gc_alloc && index < num_size_classes && gray_count < gray_capacity) {
        SizeClass& sc = size_classes[index];
        char* slot = sc.bump;
        if (slot != sc.bumpEnd) {
            // Nothing here can be interrupted, so of the allocator's critical
            // section only its end shows: a pending quit is raised there.
            sc.bump = slot + size;
            sc.freshChunk->used++;
            zsgc_num_alloc++;
            zsgc_alloc_since_partial += 2;
            // Value-initialisation zeroes every field: collected classes
            // declare no constructor of their own.
            T* obj = ::new (static_cast<void*>(slot)) T();
            obj->_zsobject_serial = ++object_serial;
            gray_stack[gray_count++] = obj;
            if (zs_quit_pending && zs_critical_depth == 0) leave_critical_quit();
            return obj;
        }
    }
    return static_cast<T*>(zsgc_hooks.alloc(&T::classInfo));
}

// Objects made later than the code they stand for would have made them:
// zs_reserve_serials keeps the next n serial numbers for them now, and
// within a ZSSerialReplay of the first of those they are made with exactly
// those serials. Every other object keeps the serial it would have had, so
// identity hashes, and every enumeration order with them, do not change.
inline uint32_t zs_reserve_serials(uint32_t n) {
    uint32_t first = zsgc_detail::object_serial;
    zsgc_detail::object_serial += n;
    return first;
}

class ZSSerialReplay {
public:
    explicit ZSSerialReplay(uint32_t first) : first_(first), saved_(zsgc_detail::object_serial) {
        zsgc_detail::object_serial = first;
    }
    ~ZSSerialReplay() { zsgc_detail::object_serial = saved_; }
    ZSSerialReplay(const ZSSerialReplay&) = delete;
    ZSSerialReplay& operator=(const ZSSerialReplay&) = delete;
    // The number of serials used since the replay began.
    uint32_t used() const { return zsgc_detail::object_serial - first_; }

private:
    uint32_t first_;
    uint32_t saved_;
};

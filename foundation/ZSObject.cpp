// The root object's collector operations, the class registry and the class
// of free slots.
#include "foundation/ZSObject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ZSStream.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"

// Holds the registry of class descriptors, the root object's side of the collector protocol, and
// the class that traps messages to free slots. Registrars link each static descriptor into one
// list during static initialisation, and lookup by name walks that list. Locks and retain counts
// keep objects in two shared vectors, while protection frames form a chain on the side. Several
// methods abort when the collector's colour or state contradicts the call.
constinit ZSClass ZSObject::classInfo{"ZSObject", nullptr, sizeof(ZSObject), nullptr};
constinit ZSClass ZSClass::classInfo{"ZSClass", &ZSObject::classInfo, sizeof(ZSClass), nullptr};
// With no super, isSubclassOf(&ZSObject::classInfo) is false here, so zs_cast to an ordinary class
// answers null for a free slot.
constinit ZSClass ZSNonObject::classInfo{"ZSNonObject", nullptr, sizeof(ZSNonObject), nullptr};

ZSObject* zs_t = nullptr;
ZSObject* zs_nil = nullptr;

// ---------------------------------------------------------------------------
// The registry.

static ZSClass* zs_first_class = nullptr;
// The link to fill next: the list head while empty, then the last class's nextRegistered. Constant
// initialisation makes it usable by registrars of other source files that run before this one's.
static ZSClass** zs_last_class = &zs_first_class;
static uint32_t zs_class_serial = 0x80000000u;

// Registering twice is harmless. The tail also has a null nextRegistered, so it needs the second
// test; without it the tail would be linked to itself and named() could loop for ever.
ZSClassRegistrar::ZSClassRegistrar(ZSClass& cls) {
    if (cls.nextRegistered || zs_last_class == &cls.nextRegistered) return;
    // Classes take serials from the top half, objects from the bottom.
    cls._zsobject_serial = zs_class_serial++;
    *zs_last_class = &cls;
    zs_last_class = &cls.nextRegistered;
}

// Registered by hand because ZS_DEFINE_CLASS needs T::Super, which these three do not declare.
static ZSClassRegistrar zs_registrar_ZSObject(ZSObject::classInfo);
static ZSClassRegistrar zs_registrar_ZSClass(ZSClass::classInfo);
static ZSClassRegistrar zs_registrar_ZSNonObject(ZSNonObject::classInfo);

ZSClass* ZSClass::firstRegistered() { return zs_first_class; }

ZSClass* ZSClass::named(const char* name) {
    for (ZSClass* c = zs_first_class; c; c = c->nextRegistered)
        if (std::strcmp(c->name, name) == 0) return c;
    return nullptr;
}

void* zs_no_protocol(ZSObject*, int) noexcept { return nullptr; }

// ---------------------------------------------------------------------------
// Collector operations of every object.

unsigned long ZSObject::gc() { return zsgc_hooks.step(0); }
unsigned long ZSObject::gc(unsigned long usec) { return zsgc_hooks.step(usec); }

void ZSObject::init() {
    if (!zs_locked_objects) zs_locked_objects = ZSVector::vectorWithCapacity(0);
}

void ZSObject::gcReference() {
    // The collector must blacken an object before scanning it.
    if (_zsobject_colour != ZS_BLACK) abort();
}

void ZSObject::dealloc() {
    if (zsgc_state != ZSGC_SWEEPING) abort();
}

// Locks do not nest: a second lock aborts.
void ZSObject::gcLock() {
    if (_zsobject_locked) abort();
    if (!zs_locked_objects) init();
    _zsobject_locked = 1;
    zs_locked_objects->addElement(this);
    // The roots may already have been scanned in this cycle, so a white object is marked now.
    gcMark();
}

void ZSObject::gcUnlock() {
    if (!_zsobject_locked) abort();
    _zsobject_locked = 0;
    zs_locked_objects->removeElementIdenticalTo(this);
}

ZSObject* ZSObject::retain() {
    if (_zsobject_refcount == 0 && zs_retained_objects) zs_retained_objects->addElement(this);
    // The count sticks at 0xffff: from 0xfffe one retain reaches it, and release() then changes
    // nothing, so the object stays retained.
    if (_zsobject_refcount != 0xffff) ++_zsobject_refcount;
    return this;
}

void ZSObject::release() {
    if (_zsobject_refcount == 0) {
        warning("release called with zero refcount");
        return;
    }
    if (_zsobject_refcount == 0xffff) return;
    if (--_zsobject_refcount == 0 && zs_retained_objects)
        zs_retained_objects->removeElementIdenticalTo(this);
}

// Fallback by identity: 1 means only "different", not an order. Since equal() goes through this
// virtual call, overriding compare() changes both.
int ZSObject::compare(ZSObject* other) {
    warning("compare not properly implemented");
    return other == this ? 0 : 1;
}

ZSObject* ZSObject::equal(ZSObject* other) { return compare(other) == 0 ? this : nullptr; }

ZSObject* ZSObject::evalWithArguments(ZSObject*) {
    // Sent to the class so that the class format is used; error() does not return.
    zsClass()->error("+evalWithArguments: not implemented (programmer error)");
}

// Only the pointer to the caller's array is kept, so the array must outlive the frame, and frames
// must end in reverse order of creation.
ZSProtectVars::ZSProtectVars(ZSObject** vars, int num) {
    frame_ = {zs_protect_chain, vars, num};
    for (int i = 0; i < num; i++)
        if (vars[i]) vars[i]->gcMark();
    zs_protect_chain = &frame_;
}

// ---------------------------------------------------------------------------
// Free slots.

void ZSNonObject::unallocated(const char* selector) const {
    // Puts earlier output ahead of the message; abort() need not flush.
    fflush(stdout);
    // The standard error stream is static and formac allocates nothing here,
    // so this is safe in the middle of a collection.
    formac(zs_standard_err, "Message `%s' sent to unallocated instance %lx\n", selector,
           (unsigned long)(uintptr_t)this);
    fflush(stderr);
    abort();
}

void ZSNonObject::gcReference() { unallocated("gcReference"); }
void ZSNonObject::dealloc() { unallocated("dealloc"); }
int ZSNonObject::compare(ZSObject*) { unallocated("compare:"); }
ZSObject* ZSNonObject::equal(ZSObject*) { unallocated("equal:"); }
unsigned ZSNonObject::hash() { unallocated("hash"); }
void ZSNonObject::print(ZSObject*, bool) { unallocated("print:quoted:"); }
void ZSNonObject::printListElement(ZSObject*, bool) { unallocated("printListElement:quoted:"); }
ZSObject* ZSNonObject::eval() { unallocated("eval"); }
ZSObject* ZSNonObject::evalWithArguments(ZSObject*) { unallocated("evalWithArguments:"); }
bool ZSNonObject::consp() const { unallocated("consp"); }
bool ZSNonObject::emptyp() const { unallocated("emptyp"); }
bool ZSNonObject::floatp() const { unallocated("floatp"); }
bool ZSNonObject::integerp() const { unallocated("integerp"); }
bool ZSNonObject::lambdap() const { unallocated("lambdap"); }
bool ZSNonObject::listp() const { unallocated("listp"); }
bool ZSNonObject::nilp() const { unallocated("nilp"); }
bool ZSNonObject::sequencep() const { unallocated("sequencep"); }
bool ZSNonObject::stackp() const { unallocated("stackp"); }
bool ZSNonObject::stringp() const { unallocated("stringp"); }
bool ZSNonObject::streamp() const { unallocated("streamp"); }
bool ZSNonObject::subroutinep() const { unallocated("subroutinep"); }
bool ZSNonObject::symbolp() const { unallocated("symbolp"); }
ZSEnumerator* ZSNonObject::enumerator() { unallocated("enumerator"); }

/*
 * Represents the types given to expressions and answers how they match, convert and appear in the
 * generated C. The basic types and the dynamic type are shared single objects made by the startUp
 * methods, which must run before any typing, as other code compares them by address. The object
 * kinds stand for a class known only from output_meta or from the meta passed to actualSelf. Tuple
 * types put nearly every question to their elements in order and combine the answers. Identifiers
 * are placeholders that are looked up once and replaced by the entity found.
 */
#include "compiler/tree/types.h"

#include <cstdlib>

#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/signatures.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_ABSTRACT_CLASS(KLCType);
ZS_DEFINE_CLASS(KLCEntity);
ZS_DEFINE_CLASS(KLCBasic);
ZS_DEFINE_CLASS(KLCAnyType);
ZS_DEFINE_CLASS(KLCAnyRefType);
ZS_DEFINE_CLASS(KLCDynamicType);
ZS_DEFINE_CLASS(KLCForeignType);
ZS_DEFINE_CLASS(KLCTypeTuple);
ZS_DEFINE_CLASS(KLCIdentifier);

static ZSString* text(const char* s) { return ZSString::stringWithCString(s); }

// --- KLCEntity -----------------------------------------------------------------

KLCEntity* KLCEntity::initWithName(ZSString* name) {
    init();
    name_.set(this, name);
    return this;
}

void KLCEntity::description(ZSObject* stream) {
    formac(stream, " %@:%d %@", filename_.get(), line_number, name_.get());
}

void KLCEntity::gcReference() {
    name_.mark();
    Super::gcReference();
}

// --- KLCBasic ------------------------------------------------------------------

namespace {
struct BasicInfo {
    const char* name;
    const char* cType; // null for the object kinds
    const char* encoding;
    const char* code;
    int alignment;
};
// Rows are indexed by kind, so their order must follow the KLC_ constants. Boolean and byte share
// a C type but differ in code, which keeps their mangled names apart; the three object kinds share
// code and encoding and cannot be told apart there.
constexpr BasicInfo basic_info[KLC_NUM_BASIC] = {
    {"void", "void", "PYM_TE_VOID", "v", 0},
    {"boolean", "kal_byte", "PYM_TE_BOOLEAN", "o", 8},
    {"byte", "kal_byte", "PYM_TE_BYTE", "b", 8},
    {"char", "kal_char", "PYM_TE_CHAR", "c", 16},
    {"int", "kal_int", "PYM_TE_INT", "i", 32},
    {"long", "kal_long", "PYM_TE_LONG", "l", 64},
    {"float", "kal_float", "PYM_TE_FLOAT", "f", 32},
    {"double", "kal_double", "PYM_TE_DOUBLE", "d", 64},
    {"pointer", "void *", "PYM_TE_POINTER", "p", 32},
    {"selector", "selector", "PYM_TE_SELECTOR", "s", 32},
    {"id", nullptr, "PYM_TE_REFERENCE", "r", 32},
    {"class (id)", nullptr, "PYM_TE_REFERENCE", "r", 32},
    {"instance (id)", nullptr, "PYM_TE_REFERENCE", "r", 32},
};

// These tests are ranges over the kinds and depend on their order. Boolean counts as numeric but
// not as integral.
bool integral(int kind) { return kind >= KLC_BYTE && kind <= KLC_LONG; }
bool floating(int kind) { return kind == KLC_FLOAT || kind == KLC_DOUBLE; }
bool numeric(int kind) { return kind >= KLC_BOOLEAN && kind <= KLC_DOUBLE; }

// The class side of a meta, or its instance side, as companions.
KLCMeta* class_side(KLCMeta* meta) {
    return meta ? klc_meta(meta->structure()->itsClass()) : nullptr;
}
// A meta that is already the instance side answers itself; only a class meta is mapped to its
// instance.
KLCMeta* instance_side(KLCMeta* meta) {
    if (!meta) return nullptr;
    VNKMeta* m = meta->structure();
    return m->classp() ? klc_meta(m->instance()) : meta;
}
} // namespace

const char* KLCBasic::kindName(int kind) { return basic_info[kind].name; }

void KLCBasic::startUp() {
    // The first entry tells whether the table is filled, so a second call does nothing. There must
    // be one object for each kind, because types are compared with basic_types entries by address.
    if (basic_types[0]) return;
    for (int k = 0; k < KLC_NUM_BASIC; ++k) {
        basic_types[k] = gcAlloc<KLCBasic>()->initWithKind(k);
        basic_types[k]->gcLock();
    }
}

KLCBasic* KLCBasic::initWithKind(int k) {
    initWithName(text(basic_info[k].name));
    kind = k;
    return this;
}

// An object kind has no fixed C name: it takes the name of output_meta, or of its class or
// instance side, so output_meta must be set before such a type is written.
ZSString* KLCBasic::outputTypeName() {
    if (basic_info[kind].cType) return text(basic_info[kind].cType);
    VNKMeta* meta = output_meta;
    if (!meta) VNK_CONSISTENCY_FAILURE();
    if (kind == KLC_CLASS_ID) return meta->itsClass()->outputTypeName();
    if (kind == KLC_INSTANCE_ID && meta->classp()) return meta->instance()->outputTypeName();
    return meta->outputTypeName();
}

ZSString* KLCBasic::frobnicatedName() { return text(basic_info[kind].code); }
// Void takes no room in a flat name, though it keeps its letter in the nested one.
ZSString* KLCBasic::flatFrobnicatedName() {
    return kind == KLC_VOID ? text("") : frobnicatedName();
}
ZSString* KLCBasic::outputTypeEncoding() { return text(basic_info[kind].encoding); }

// An object kind matches whatever is an object type; the other kinds compare by kind, so a second
// object of the same kind matches too.
bool KLCBasic::matches(KLCType* type) {
    if (isObjectKind()) return type && type->isObjectType();
    KLCBasic* b = type ? type->asBasic() : nullptr;
    return b && b->kind == kind;
}

// Answers the cost of passing a value of the given type where this type is wanted: 0 for the same
// kind, more for a wider step, -1 when it does not convert. Long takes int at 1 and byte at 3, but
// int refuses long, and double refuses int because integral and floating kinds do not mix. A tuple
// of one counts as its element.
int KLCBasic::matchesConvertibly(KLCType* type) {
    if (!type) return -1;
    KLCType* s = type->tupleSingleElement();
    KLCBasic* b = s->asBasic();
    if (s == this || (b && b->kind == kind)) return 0;
    if (isObjectKind() && s->isObjectType()) return 0;
    // These kinds accept nothing but their own, which the tests above have already answered.
    if (!b || kind == KLC_VOID || kind == KLC_BOOLEAN || kind == KLC_SELECTOR || isObjectKind() ||
        kind == KLC_POINTER)
        return -1;
    if ((integral(kind) && integral(b->kind)) || (floating(kind) && floating(b->kind)))
        return kind >= b->kind ? kind - b->kind : -1;
    return -1;
}

// An explicit cast allows more than matchesConvertibly: numeric kinds cast to each other in both
// directions, boolean included, so long to byte and double to int both pass.
bool KLCBasic::validCastTo(KLCType* type) {
    if (type == this) return true;
    KLCBasic* b = type ? type->asBasic() : nullptr;
    if (!b) return false;
    return b->kind == kind || (numeric(kind) && numeric(b->kind));
}

int KLCBasic::minimumAlignment() {
    // No variable can have type void.
    if (kind == KLC_VOID) abort();
    return basic_info[kind].alignment;
}

// Replaces an object kind by the meta it stands for when seen from the given one: the meta itself,
// its class side or its instance side. Other kinds answer themselves, which lets
// KLCTypeTuple::mapElements notice that nothing changed.
KLCType* KLCBasic::actualSelf(KLCMeta* meta) {
    switch (kind) {
    case KLC_ID:
        return meta;
    case KLC_CLASS_ID:
        return class_side(meta);
    case KLC_INSTANCE_ID:
        return instance_side(meta);
    default:
        return this;
    }
}

void KLCBasic::compileDeclaration() {
    // Only an object kind refers to a class whose declaration the C needs, and without output_meta
    // there is no class to declare.
    if (!isObjectKind() || !output_meta) return;
    KLCMeta* meta = klc_meta(output_meta);
    KLCMeta* side = kind == KLC_ID         ? meta
                    : kind == KLC_CLASS_ID ? class_side(meta)
                                           : instance_side(meta);
    if (side) side->compileDeclaration();
}

// Climbs one level, from instance to id and from id to class; instance() goes back down by the
// same steps. At either end, and for the other basic types, the error is reported and the type
// itself returned, so that callers always get a type.
KLCType* KLCBasic::itsClass() {
    if (kind == KLC_ID) return basic_types[KLC_CLASS_ID];
    if (kind == KLC_INSTANCE_ID) return basic_types[KLC_ID];
    if (kind == KLC_CLASS_ID)
        ::error("nonsense to ask for a class' class");
    else
        ::error("basic types (`%@') do not have a class object", name_.get());
    return this;
}

KLCType* KLCBasic::instance() {
    if (kind == KLC_ID) return basic_types[KLC_INSTANCE_ID];
    if (kind == KLC_CLASS_ID) return basic_types[KLC_ID];
    if (kind == KLC_INSTANCE_ID)
        ::error("an instance does not define a class of objects");
    else
        ::error("a basic type instance (%@) does not define a class of objects", name_.get());
    return this;
}

void KLCBasic::description(ZSObject* stream) {
    KLCEntity::description(stream);
    if (basic_types[kind] == this) formac(stream, " unique");
    formac(stream, " %s", basic_info[kind].name);
}

// --- The any types and the dynamic type ---------------------------------------------

ZSString* KLCAnyType::typeName() { return text("any type"); }

ZSString* KLCAnyRefType::typeName() { return text("any reference type"); }
ZSString* KLCAnyRefType::frobnicatedName() { return text("r"); }
// Every object type fits at cost 0, so this type expresses no preference among them.
int KLCAnyRefType::matchesConvertibly(KLCType* type) {
    return type && type->isObjectType() ? 0 : -1;
}

namespace {
// Dynamic selector -> (invocation -> actual selector); both by serial number.
ZSDictionary* dynamic_selector_registry = nullptr;
} // namespace

void KLCDynamicType::startUp() {
    if (dynamic_type) return;
    dynamic_type = gcAlloc<KLCDynamicType>();
    dynamic_type->init();
    dynamic_type->gcLock();
}

ZSString* KLCDynamicType::typeName() { return text("dynamic"); }
ZSString* KLCDynamicType::outputTypeName() { return text("void"); }
ZSString* KLCDynamicType::outputTypeEncoding() { return text("PYM_TE_DYNAMIC"); }
ZSString* KLCDynamicType::frobnicatedName() { return text("x"); }

// Records which actual selector an invocation uses for a dynamic selector. The registry and its
// inner dictionaries are made on first use, and recording the same invocation again replaces its
// entry. This must happen before selectorForInvocation asks for it.
void KLCDynamicType::addInvocation(KLCTop* invocation, VNKSelector* dynamicSelector) {
    ZSDictionary* registry = vnk_locked(dynamic_selector_registry, ZSDictionary::dictionary);
    ZSDictionary* actual = static_cast<ZSDictionary*>(registry->objectForKey(dynamicSelector));
    if (!actual) {
        actual = ZSDictionary::dictionary();
        registry->setObject(actual, dynamicSelector);
    }
    VNKSelector* selector =
        KLCMethod::selectorForMethod(invocation->invocationMethod(), invocation, true);
    actual->setObject(selector, invocation);
}

VNKSelector* KLCDynamicType::selectorForInvocation(KLCTop* invocation,
                                                   VNKSelector* dynamicSelector) {
    ZSDictionary* actual =
        dynamic_selector_registry
            ? static_cast<ZSDictionary*>(dynamic_selector_registry->objectForKey(dynamicSelector))
            : nullptr;
    ZSObject* selector = actual ? actual->objectForKey(invocation) : nullptr;
    // A missing entry is fatal, since no selector could be written for the invocation; that covers
    // a registry that was never made.
    if (!selector)
        fatal(1, "no actual selector for invocation %# of dynamic selector %#", invocation,
              dynamicSelector->vnkName()->internal());
    return static_cast<VNKSelector*>(selector);
}

void KLCDynamicType::dumpRegistry(ZSObject* stream) {
    // With no dynamic invocation recorded nothing is written, not even the empty outer list.
    if (!dynamic_selector_registry) return;
    klc_write(stream, "(dynamic-selectors");
    ZSDictionaryDictEnumerator* e =
        ZSDictionaryDictEnumerator::enumeratorWithDictionary(dynamic_selector_registry);
    while (ZSObject* key = e->nextObject()) {
        klc_write(stream, "\n (%#", static_cast<VNKSelector*>(key)->vnkName()->internal());
        ZSEnumerator* v = static_cast<ZSDictionary*>(e->value())->valueEnumerator();
        while (ZSObject* s = v->nextObject())
            klc_write(stream, "\n  %#", static_cast<VNKSelector*>(s)->vnkName()->internal());
        klc_write(stream, ")");
    }
    klc_write(stream, ")\n");
}

// --- KLCForeignType ------------------------------------------------------------

KLCForeignType* KLCForeignType::foreignTypeWithString(ZSString* t) {
    return gcAlloc<KLCForeignType>()->initWithString(t);
}

KLCForeignType* KLCForeignType::initWithString(ZSString* t) {
    init();
    // The text is stored as it stands, without being parsed or checked.
    output_.set(this, t);
    return this;
}

void KLCForeignType::gcReference() {
    output_.mark();
    Super::gcReference();
}

// --- KLCTypeTuple --------------------------------------------------------------

KLCTypeTuple* KLCTypeTuple::typeTupleWithSequence(ZSObject* sequence) {
    // Null entries become any_type here and in the two factories below, so that the loops over the
    // elements can call them without a test. A null sequence gives the empty tuple.
    ZSLocal<ZSVector> elements(ZSVector::vector());
    if (ZSEnumerator* e = sequence ? sequence->enumerator() : nullptr) {
        ZSLocal<ZSEnumerator> keep(e);
        for (ZSObject* o; zs_next(e, o);)
            elements->addElement(o ? o : any_type);
    }
    return gcAlloc<KLCTypeTuple>()->initWithVector(elements);
}

KLCTypeTuple* KLCTypeTuple::typeTupleWithTuple(KLCTop* tuple) {
    ZSLocal<ZSVector> elements(ZSVector::vector());
    ZSVector* values = tuple->tupleElements();
    for (int i = 0; values && i < values->length(); ++i) {
        // Takes the type each value has at this moment; one typed later does not change this
        // tuple. The values themselves must not be null.
        KLCType* t = static_cast<KLCTop*>(values->_elementAtIndex(i))->type();
        elements->addElement(t ? static_cast<ZSObject*>(t) : any_type);
    }
    return gcAlloc<KLCTypeTuple>()->initWithVector(elements);
}

KLCTypeTuple* KLCTypeTuple::typeTupleWithElements(std::initializer_list<KLCType*> list) {
    ZSLocal<ZSVector> elements(ZSVector::vector());
    for (KLCType* t : list)
        elements->addElement(t ? static_cast<ZSObject*>(t) : any_type);
    return gcAlloc<KLCTypeTuple>()->initWithVector(elements);
}

// Keeps the given vector itself, without a copy. The caller must not change it afterwards, and
// precompile replaces elements in it.
KLCTypeTuple* KLCTypeTuple::initWithVector(ZSVector* elements) {
    init();
    elements_.set(this, elements);
    return this;
}

KLCType* KLCTypeTuple::elementAt(int i) const {
    return static_cast<KLCType*>(elements_->_elementAtIndex(i));
}

int KLCTypeTuple::elementCount() { return elements_->length(); }

int KLCTypeTuple::flatElementCount() {
    int n = 0;
    for (int i = 0; i < elementCount(); ++i)
        n += elementAt(i)->flatElementCount();
    return n;
}

// One open element at any depth makes the whole type open; the empty tuple counts as fully
// defined.
bool KLCTypeTuple::isFullyDefinedType() {
    for (int i = 0; i < elementCount(); ++i)
        if (!elementAt(i)->isFullyDefinedType()) return false;
    return true;
}

KLCType* KLCTypeTuple::tupleSingleElement() { return elementCount() == 1 ? elementAt(0) : this; }

// Goes down the first elements until it meets one that is no tuple. An empty tuple on the way
// answers itself.
KLCType* KLCTypeTuple::tupleFirstFlatElement() {
    return elementCount() ? elementAt(0)->tupleFirstFlatElement() : this;
}

ZSString* KLCTypeTuple::typeName() { return vnk_format("%@", this); }

// The parentheses keep the nesting visible, so that differently grouped tuples get different
// names.
ZSString* KLCTypeTuple::frobnicatedName() {
    ZSMutableString* out = ZSMutableString::mutableString();
    formac(out, "(");
    for (int i = 0; i < elementCount(); ++i)
        formac(out, "%@", elementAt(i)->frobnicatedName());
    formac(out, ")");
    return out;
}

// Drops the nesting and void: for (int, (void, long)) the nested name is (i(vl)) and the flat one
// il.
ZSString* KLCTypeTuple::flatFrobnicatedName() {
    ZSMutableString* out = ZSMutableString::mutableString();
    for (int i = 0; i < elementCount(); ++i)
        formac(out, "%@", elementAt(i)->flatFrobnicatedName());
    return out;
}

ZSString* KLCTypeTuple::outputCastName() {
    ZSMutableString* out = ZSMutableString::mutableString();
    for (int i = 0; i < elementCount(); ++i)
        formac(out, "%s%@", i ? ", " : "", elementAt(i)->outputCastName());
    return out;
}

// The counts must agree and the order matters. This tuple is the pattern, so an object kind in it
// accepts any object type at that position.
bool KLCTypeTuple::matches(KLCType* type) {
    KLCTypeTuple* t = type ? type->asTypeTuple() : nullptr;
    if (!t || t->elementCount() != elementCount()) return false;
    for (int i = 0; i < elementCount(); ++i)
        if (!elementAt(i)->matches(t->elementAt(i))) return false;
    return true;
}

// The cost is the sum over the elements, and a single refusal refuses the whole. (long, double)
// takes (int, float) at 1 + 1 = 2, while (long, int) refuses (int, long) because of the second
// element. A tuple of one is compared as its element, so it also fits a type that is no tuple.
int KLCTypeTuple::matchesConvertibly(KLCType* type) {
    if (elementCount() == 1) return elementAt(0)->matchesConvertibly(type);
    KLCTypeTuple* t = type ? type->asTypeTuple() : nullptr;
    if (!t || t->elementCount() != elementCount()) return -1;
    int sum = 0;
    for (int i = 0; i < elementCount(); ++i) {
        int d = elementAt(i)->matchesConvertibly(t->elementAt(i));
        if (d < 0) return -1;
        sum += d;
    }
    return sum;
}

KLCType* KLCTypeTuple::matchesExactly(KLCType* type) {
    KLCTypeTuple* t = type ? type->asTypeTuple() : nullptr;
    if (!t || t->elementCount() != elementCount()) return nullptr;
    // Related but different elements: the tuple of the more general ones,
    // as two related metas answer the more general (made only then).
    ZSLocal<ZSVector> general;
    for (int i = 0; i < elementCount(); ++i) {
        KLCType* m = elementAt(i)->matchesExactly(t->elementAt(i));
        if (!m) return nullptr;
        // The elements before i all answered themselves, so they are copied from this tuple when
        // the first difference shows. From then on each answer is added.
        if (m != elementAt(i) && !general) {
            general = ZSVector::vector();
            for (int j = 0; j < i; ++j)
                general->addElement(elementAt(j));
        }
        if (general) general->addElement(m);
    }
    return general ? typeTupleWithSequence(general) : this;
}

// Hands the question to the other type, which knows whether it is a tuple. When the two are equal,
// the answer is therefore the other tuple, not this one.
KLCType* KLCTypeTuple::equalType(KLCType* type) {
    return type ? type->equalTypeTuple(this) : nullptr;
}

KLCType* KLCTypeTuple::equalTypeTuple(KLCTypeTuple* tuple) {
    if (tuple->elementCount() != elementCount()) return nullptr;
    for (int i = 0; i < elementCount(); ++i)
        if (!elementAt(i)->equalType(tuple->elementAt(i))) return nullptr;
    return this;
}

bool KLCTypeTuple::allowedTypeForArgumentRedeclaration(KLCType* type, bool inSubclass) {
    // A tuple of one is judged as its element, so an argument may be redeclared with or without
    // the tuple around it.
    if (elementCount() == 1)
        return elementAt(0)->allowedTypeForArgumentRedeclaration(type, inSubclass);
    KLCTypeTuple* t = type ? type->asTypeTuple() : nullptr;
    if (!t || t->elementCount() != elementCount()) return false;
    for (int i = 0; i < elementCount(); ++i)
        if (!elementAt(i)->allowedTypeForArgumentRedeclaration(t->elementAt(i), inSubclass))
            return false;
    return true;
}

KLCType* KLCTypeTuple::mapElements(KLCMeta* meta, bool posing) {
    ZSLocal<ZSVector> mapped;
    for (int i = 0; i < elementCount(); ++i) {
        KLCType* e = elementAt(i);
        KLCType* m = posing ? e->actualSelf(meta) : e->actualSelfNonPosing(meta);
        // A new vector is started only at the first element that changes, with the earlier ones
        // copied over. When no element changes, the tuple answers itself and callers can test by
        // address.
        if (m != e && !mapped) {
            mapped = ZSVector::vector();
            for (int j = 0; j < i; ++j)
                mapped->addElement(elementAt(j));
        }
        if (mapped) mapped->addElement(m);
    }
    // The new tuple takes over the source location, so that messages about it still point to the
    // place of the original.
    return mapped ? gcAlloc<KLCTypeTuple>()->initWithVector(mapped)->getLocationFrom(this)->asType()
                  : this;
}

KLCType* KLCTypeTuple::actualSelf(KLCMeta* meta) { return mapElements(meta, true); }
KLCType* KLCTypeTuple::actualSelfNonPosing(KLCMeta* meta) { return mapElements(meta, false); }

// Follows the path into nested tuples; depth is the index of the last step, and -1 means the type
// itself. For ((int, long), id) with path {0, 1} and depth 1, it goes to (int, long) with depth 0,
// then to long with depth -1. A step outside a tuple's range gives null, which tuple resolution
// takes as a candidate that does not fit.
KLCType* KLCTypeTuple::typeAt(int depth, const int* path) {
    if (depth < 0) return this;
    if (path[0] < 0 || path[0] >= elementCount()) return nullptr;
    return elementAt(path[0])->typeAt(depth - 1, path + 1);
}

// Unlike mapElements, this changes the tuple in place, so everyone who holds it sees the
// precompiled elements.
KLCType* KLCTypeTuple::precompile() {
    for (int i = 0; i < elementCount(); ++i) {
        KLCType* e = elementAt(i);
        KLCType* p = e->precompile();
        if (p != e) {
            zs_barrier(elements_, p);
            elements_->_replaceElementAtIndex(i, p);
        }
    }
    return this;
}

void KLCTypeTuple::compileDeclaration() {
    for (int i = 0; i < elementCount(); ++i)
        elementAt(i)->compileDeclaration();
}

void KLCTypeTuple::description(ZSObject* stream) {
    KLCTop::description(stream);
    formac(stream, " %#", elements_.get());
}

void KLCTypeTuple::gcReference() {
    elements_.mark();
    Super::gcReference();
}

// --- KLCIdentifier -------------------------------------------------------------

KLCIdentifier* KLCIdentifier::identifierWithName(ZSString* name) {
    KLCIdentifier* identifier = gcAlloc<KLCIdentifier>();
    identifier->initWithName(name);
    // Each identifier is counted here and taken off again in its first resolution, so the count
    // tells how many were never tried.
    ++unresolved_identifier_count;
    if (trace_identifiers) vnk_locked(traced_identifiers, ZSSet::set)->addElement(identifier);
    return identifier;
}

// Counted and reported once: a later resolution answers the name itself.
KLCTop* KLCIdentifier::resolveInContext(KLCMeta* meta) {
    if (tried_) return this;
    // Set before the search, so that a search leading back to this identifier gets the identifier
    // itself instead of starting over.
    tried_ = true;
    // Without a meta nothing can be found, and the name is reported as undeclared.
    KLCTop* found = meta ? meta->searchEntityNamed(name_, true, true, true, true) : nullptr;
    // The identifier leaves the count and the trace whether or not it was found: what counts is
    // that it was tried.
    --unresolved_identifier_count;
    if (traced_identifiers) traced_identifiers->removeElementIdenticalTo(this);
    if (found) return found;
    error_at(this, "undeclared variable `%@'", name_.get());
    return this;
}

// --- Numbers of the foundation -------------------------------------------------

KLCType* klc_number_type(char letter) {
    // These letters belong to the number objects and are not the codes of basic_info: c means byte
    // here but char there, and s gives char.
    switch (letter) {
    case 'c':
        return basic_types[KLC_BYTE];
    case 's':
        return basic_types[KLC_CHAR];
    case 'i':
        return basic_types[KLC_INT];
    case 'q':
        return basic_types[KLC_LONG];
    case 'f':
        return basic_types[KLC_FLOAT];
    case 'd':
        return basic_types[KLC_DOUBLE];
    default:
        internal_error("unknown ZSNumber encoding `%c' (%d)", letter, int(letter));
        return nullptr;
    }
}

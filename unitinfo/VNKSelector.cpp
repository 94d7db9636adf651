/*
 * Keeps one selector for each name and one argument-types object for each string of letters, in
 * tables made on first use and locked against the collector. Makers look in the tables first, so
 * the same name or letters lead to the same object. Selectors that are used go into a set of their
 * own, which selectors() enumerates. The two tables can be copied out and entered again later;
 * string constants are not shared and have no table.
 */
#include "unitinfo/VNKSelector.h"

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(VNKSelector);
ZS_DEFINE_CLASS(VNKSelArgTypes);
ZS_DEFINE_CLASS(VNKStringCST);

static ZSDictionary* selector_table = nullptr;
static ZSSet* used_selectors = nullptr;
static ZSDictionary* arg_types_table = nullptr;

ZSDictionary* vnk_selector_table() { return vnk_locked(selector_table, ZSDictionary::dictionary); }

ZSSet* vnk_used_selectors() { return vnk_locked(used_selectors, ZSSet::set); }

ZSDictionary* vnk_arg_types_table() {
    return vnk_locked(arg_types_table, ZSDictionary::dictionary);
}

void vnk_forget_selectors() {
    vnk_forget(selector_table);
    vnk_forget(used_selectors);
    vnk_forget(arg_types_table);
}

ZSObject* vnk_keep_selectors() {
    // The selectors are the car and the argument types the cdr, as vnk_enter_kept_selectors()
    // expects. The set of used selectors is not kept.
    return ZSCons::cons(vnk_selector_table()->copy(), vnk_arg_types_table()->copy());
}

bool vnk_enter_kept_selectors(ZSObject* kept) {
    // Refuses once either table has an entry, as replacing it would leave objects in use outside
    // the tables. The test itself makes empty tables, which are therefore forgotten before the
    // kept ones go in.
    if (vnk_selector_table()->length() || vnk_arg_types_table()->length()) return false;
    auto* pair = static_cast<ZSCons*>(kept);
    vnk_forget(selector_table);
    vnk_forget(arg_types_table);
    // A copy is entered, so that later additions do not change the kept pair and it can serve
    // again. It is locked here because it does not come through vnk_locked().
    selector_table = static_cast<ZSDictionary*>(pair->car.get())->copy();
    selector_table->gcLock();
    arg_types_table = static_cast<ZSDictionary*>(pair->cdr.get())->copy();
    arg_types_table->gcLock();
    return true;
}

// --- VNKSelector --------------------------------------------------------------

VNKSelector* VNKSelector::searchSelectorNamed(ZSString* name) {
    return static_cast<VNKSelector*>(vnk_selector_table()->objectForKey(name));
}

VNKSelector* VNKSelector::selectorWithName(ZSString* name, ZSString* in, ZSString* out) {
    VNKSelector* selector = searchSelectorNamed(name);
    if (selector) {
        // A selector first met without letters gets them here.
        if (in) selector->updateArgs(in, out);
        return selector;
    }
    selector = gcAlloc<VNKSelector>()->initWithName(name, in, out);
    vnk_selector_table()->setObject(selector, name);
    return selector;
}

VNKSelector* VNKSelector::selectorWithMangledName(ZSString* name) {
    VNKSelector* selector = searchSelectorNamed(name);
    if (selector) return selector;
    selector = gcAlloc<VNKSelector>()->initWithName(name, nullptr, nullptr);
    vnk_selector_table()->setObject(selector, name);
    return selector;
}

ZSEnumerator* VNKSelector::selectors() { return vnk_used_selectors()->enumerator(); }

// The registered types of the letters, else these, registered.
static VNKSelArgTypes* enter_types(VNKSelArgTypes* types) {
    ZSDictionary* table = vnk_arg_types_table();
    if (auto* known = static_cast<VNKSelArgTypes*>(table->objectForKey(types->args())))
        return known;
    table->setObject(types, types->args());
    return types;
}

void VNKSelector::enterAgain(VNKSelector* selector) {
    ZSString* name = selector->vnkName()->internal();
    if (searchSelectorNamed(name)) return;
    // Its types may be doubles of registered ones, so they are exchanged for the table's objects
    // to keep one object for each string of letters. Testing in_ is enough, because in_ and out_
    // are set together.
    if (selector->in_) {
        selector->in_.set(selector, enter_types(selector->in_));
        selector->out_.set(selector, enter_types(selector->out_));
    }
    vnk_selector_table()->setObject(selector, name);
}

// Result letters given as null with argument letters count as no result
// letters: a null key would end the run.
static VNKSelArgTypes* out_types(ZSString* out) {
    return VNKSelArgTypes::argumentTypesWithString(out ? out : ZSString::stringWithCString(""));
}

VNKSelector* VNKSelector::initWithName(ZSString* name, ZSString* in, ZSString* out) {
    VNKEntity::initWithName(name ? VNKName::nameWithInternal(name) : nullptr);
    // The hook runs before the letters are set, so a companion can rely on the name but not on in_
    // or out_.
    semantics_.set(this, vnk_semantics_hooks->semanticsForSelector(this));
    if (in) {
        in_.set(this, VNKSelArgTypes::argumentTypesWithString(in));
        out_.set(this, out_types(out));
    }
    return this;
}

VNKSelector* VNKSelector::initWithMangledName(ZSString* name) {
    // The letters before the first "_" are the result; after that, name parts and argument letters
    // alternate, and brackets are dropped. "i_at_i_put_(ip)" gives result "i" and arguments "iip".
    // A name part must not contain "_" itself, or the rest is read out of step. The selector keeps
    // the whole mangled text as its name.
    const char* s = name->cString();
    int n = name->length();
    ZSLocal<ZSMutableString> out(ZSMutableString::mutableString());
    ZSLocal<ZSMutableString> in(ZSMutableString::mutableString());
    int i = 0;
    for (; i < n && s[i] != '_'; ++i)
        if (s[i] != '(' && s[i] != ')') out->appendCChar(s[i]);
    while (i < n) {
        // Past the "_": a name part up to the next "_", then its letters.
        for (++i; i < n && s[i] != '_'; ++i) {
        }
        // A last name part without letters, as in "v_foo", adds no arguments; in stays an empty
        // string, not null, so the types are still set.
        if (i >= n) break;
        for (++i; i < n && s[i] != '_'; ++i)
            if (s[i] != '(' && s[i] != ')') in->appendCChar(s[i]);
    }
    return initWithName(name, ZSString::stringWithString(in.get()),
                        ZSString::stringWithString(out.get()));
}

void VNKSelector::updateArgs(ZSString* in, ZSString* out) {
    // The first letters stay: different ones given later are ignored without a message.
    if (in_) return;
    if (in) {
        in_.set(this, VNKSelArgTypes::argumentTypesWithString(in));
        out_.set(this, out_types(out));
    }
}

void VNKSelector::noteUsage() { vnk_used_selectors()->addElement(this); }

void VNKSelector::gcReference() {
    in_.mark();
    out_.mark();
    Super::gcReference();
}

// --- VNKSelArgTypes -----------------------------------------------------------

VNKSelArgTypes* VNKSelArgTypes::argumentTypesWithString(ZSString* letters) {
    ZSDictionary* table = vnk_arg_types_table();
    VNKSelArgTypes* types = static_cast<VNKSelArgTypes*>(table->objectForKey(letters));
    if (!types) {
        // The string given becomes both the key and args_, so it must not change afterwards.
        types = gcAlloc<VNKSelArgTypes>()->initWithArgs(letters);
        table->setObject(types, letters);
    }
    return types;
}

ZSEnumerator* VNKSelArgTypes::argumentTypes() { return vnk_arg_types_table()->valueEnumerator(); }

VNKSelArgTypes* VNKSelArgTypes::initWithArgs(ZSString* letters) {
    args_.set(this, letters);
    return this;
}

void VNKSelArgTypes::print(ZSObject* stream, bool quoted) { print_object(args_, stream, quoted); }

void VNKSelArgTypes::gcReference() {
    args_.mark();
    Super::gcReference();
}

// --- VNKStringCST -------------------------------------------------------------

VNKStringCST* VNKStringCST::stringWithString(ZSString* text, ZSString* name) {
    VNKStringCST* constant = gcAlloc<VNKStringCST>()->initWithString(text, name);
    // Asked for after initialisation, so the hook sees the text and the name, which may be null.
    constant->setSemantics(vnk_semantics_hooks->semanticsForString(constant));
    return constant;
}

VNKStringCST* VNKStringCST::initWithString(ZSString* text, ZSString* name) {
    VNKEntity::initWithName(name ? VNKName::nameWithInternal(name) : nullptr);
    string_.set(this, text);
    return this;
}

void VNKStringCST::gcReference() {
    string_.mark();
    Super::gcReference();
}

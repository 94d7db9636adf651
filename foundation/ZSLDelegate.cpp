// Delegates: forwarding of operations sent by name to interpreted functions.
#include "foundation/ZSLDelegate.h"

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSPerform.h"
#include "foundation/ZSSymbol.h"

// Lets interpreted functions answer operations sent by name. addMethod files a function under its
// selector symbol; respondsTo and forward intern the C name to find the same key. forward then
// builds a call list with the function as head and evaluates it.
ZS_DEFINE_CLASS(ZSLDelegate);

ZSLDelegate* ZSLDelegate::delegate() { return gcAlloc<ZSLDelegate>()->init(); }

ZSLDelegate* ZSLDelegate::delegateForObject(ZSObject* object) {
    ZSLocal<ZSObject> o(object);
    ZSLocal<ZSLDelegate> d(delegate());
    ZSObject* arg = d;
    zs_perform(object, "setDelegate:", &arg, 1);
    return d;
}

ZSLDelegate* ZSLDelegate::init() {
    methods.set(this, ZSDictionary::dictionary());
    return this;
}

ZSObject* ZSLDelegate::addMethod(ZSObject* selector, ZSObject* function) {
    methods->setObject(function, selector);
    return selector;
}

bool ZSLDelegate::respondsTo(const char* selector) {
    return zs_responds_to(this, selector) || methods->objectForKey(intern_c_string(selector));
}

ZSObject* ZSLDelegate::forward(const char* selector, ZSObject* const* args, int count) {
    ZSLocal<ZSLDelegate> self(this);
    ZSSymbol* sym = intern_c_string(selector);
    ZSObject* f = methods->objectForKey(sym);
    if (!f) error("No implementation of selector `%#'", sym);
    // Keeps the function reachable for the collector and hands it to delegateForward. The call
    // list picks it up before evaluation starts, so a nested forward on the same delegate may
    // overwrite it.
    imp.set(this, f);
    if (!zs_selector_named(selector)) error("No type information for selector `%#'", sym);
    switch (count) {
    case 0:
        return delegateForward();
    case 1:
        return delegateForward(args[0]);
    case 2:
        return delegateForward(args[0], args[1]);
    default:
        error("Too many arguments for delegate (fix me): %d", count);
    }
}

ZSObject* ZSLDelegate::delegateForward() { return zs_eval(ZSCons::cons(imp, nullptr)); }

ZSObject* ZSLDelegate::delegateForward(ZSObject* a) {
    ZSLocal<ZSObject> pa(a);
    ZSLocal<ZSObject> l(ZSCons::cons(a, nullptr));
    return zs_eval(ZSCons::cons(imp, l));
}

// The list is built from the back: (b), then (a b), then (imp a b). Each partial list is protected
// while the next cell is allocated.
ZSObject* ZSLDelegate::delegateForward(ZSObject* a, ZSObject* b) {
    ZSLocal<ZSObject> pa(a), pb(b);
    ZSLocal<ZSObject> l(ZSCons::cons(b, nullptr));
    l = ZSCons::cons(a, l);
    return zs_eval(ZSCons::cons(imp, l));
}

void ZSLDelegate::gcReference() {
    methods.mark();
    imp.mark();
    Super::gcReference();
}

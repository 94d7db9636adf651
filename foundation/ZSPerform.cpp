// The tables of operations callable by name and the send through them.
#include "foundation/ZSPerform.h"

#include <cstring>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSLDelegate.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/ZSVector.h"

// Constant-initialised to null, so registrars in other translation units can push tables during
// static initialisation in whatever order those units run.
static ZSPerformTable* zs_perform_tables = nullptr;

// Pushes the table on the front of the list without copying it, so the table must live as long as
// lookups do; ZS_PERFORM_TABLE gives it static storage. When a class has two tables for one side,
// the one registered later is searched first.
ZSPerformRegistrar::ZSPerformRegistrar(ZSPerformTable& table) {
    table.next = zs_perform_tables;
    zs_perform_tables = &table;
}

// Counts colons wherever they stand, so "car" gives 0, "setObject:forKey:" gives 2 and "cons::"
// also gives 2. The name must not be null.
int zs_selector_arg_count(const char* name) {
    int n = 0;
    for (const char* p = name; *p; p++)
        if (*p == ':') n++;
    return n;
}

// The search does not stop at a match: each later match overwrites found, so the answer comes from
// the matching table nearest the end of the list, which is the one registered earliest. Tables
// registered afterwards go in front and leave that pointer unchanged. Comparing first characters
// spares most strcmp calls. The name must not be null.
const char* zs_selector_named(const char* name) {
    const char* found = nullptr;
    // The last registered table comes first; the canonical pointer is the
    // first found, which is stable for the run.
    for (ZSPerformTable* t = zs_perform_tables; t; t = t->next)
        for (int i = 0; i < t->count; i++)
            if (t->entries[i].name[0] == name[0] && std::strcmp(t->entries[i].name, name) == 0)
                found = t->entries[i].name;
    return found;
}

// Searches the tables of exactly this class and side; climbing to superclasses is left to
// zs_lookup_operation. Comparing pointers first makes canonical selectors quick to match, while
// strcmp still accepts a selector spelled in some other buffer.
static ZSPerformImp lookup_in(const ZSClass* cls, bool classSide, const char* selector) {
    for (ZSPerformTable* t = zs_perform_tables; t; t = t->next) {
        if (t->cls != cls || t->classSide != classSide) continue;
        for (int i = 0; i < t->count; i++)
            if (t->entries[i].name == selector || std::strcmp(t->entries[i].name, selector) == 0)
                return t->entries[i].imp;
    }
    return nullptr;
}

ZSPerformImp zs_lookup_operation(ZSObject* receiver, const char* selector) {
    if (!receiver || !selector) return nullptr;
    // A receiver whose class is ZSClass is itself a class object, so the walk starts at the
    // receiver rather than at its class. The class side climbs super too, which lets a subclass
    // answer its superclass's class operations.
    bool classSide = receiver->zsClass() == &ZSClass::classInfo;
    const ZSClass* start = classSide ? static_cast<ZSClass*>(receiver) : receiver->zsClass();
    // The nearest class wins, so an entry in a subclass's table hides one of the same name higher
    // up. For instance, "cons::" sent to the class ZSCons is found here at once, while "self"
    // finds no class-side entry and falls through to the instance tables below.
    for (const ZSClass* c = start; c; c = c->super)
        if (ZSPerformImp imp = lookup_in(c, classSide, selector)) return imp;
    // A class is an object too: the instance operations of ZSObject and of
    // ZSClass apply to it.
    if (classSide)
        for (const ZSClass* c = &ZSClass::classInfo; c; c = c->super)
            if (ZSPerformImp imp = lookup_in(c, false, selector)) return imp;
    return nullptr;
}

// Inherited operations are left out; a caller that wants them must walk super itself. A name
// listed in two tables of the same class and side is reported twice.
void zs_each_operation(const ZSClass* cls, bool classSide, void (*fn)(const char*, void*),
                       void* data) {
    for (ZSPerformTable* t = zs_perform_tables; t; t = t->next)
        if (t->cls == cls && t->classSide == classSide)
            for (int i = 0; i < t->count; i++)
                fn(t->entries[i].name, data);
}

// Looks only at the tables. A delegate can therefore answer false here for a selector that
// zs_perform would still forward.
bool zs_responds_to(ZSObject* receiver, const char* selector) {
    return zs_lookup_operation(receiver, selector) != nullptr;
}

// The order of the steps matters: null answers null, then the receiver's own operations are tried,
// and only then does a delegate forward. The count reaches forward alone; a table implementation
// reads args by position without checking, so the caller must supply as many as
// zs_selector_arg_count gives. The last step relies on error not returning, since no value follows
// it.
ZSObject* zs_perform(ZSObject* receiver, const char* selector, ZSObject* const* args, int count) {
    if (!receiver) return nullptr;
    if (ZSPerformImp imp = zs_lookup_operation(receiver, selector)) return imp(receiver, args);
    if (ZSLDelegate* d = zs_cast<ZSLDelegate>(receiver)) return d->forward(selector, args, count);
    receiver->error("does not recognize `%s'", selector);
}

// ---------------------------------------------------------------------------
// The library operations the interpreter can send by name.

namespace {

// The cast is unchecked. It holds because zs_lookup_operation reaches an instance table of T only
// when T is on the receiver's class chain, so an entry must be registered under the same class it
// casts to.
template <class T> T* self_as(ZSObject* o) { return static_cast<T*>(o); }

// Null passes through as null and is left to the operation. Anything else that is not a number
// raises the error on the argument itself, not on the receiver of the send.
ZSNumber* number_arg(ZSObject* o) {
    ZSNumber* n = zs_cast<ZSNumber>(o);
    if (o && !n) o->error("not a number");
    return n;
}

// A null argument counts as 0, so elementAtIndex: with null asks for the first position.
int int_arg(ZSObject* o) {
    ZSNumber* n = number_arg(o);
    return n ? n->integerPIntValue() : 0;
}

ZSSymbol* sym(ZSObject* o) { return self_as<ZSSymbol>(o); }

// These are reached from every class whose chain ends in ZSObject, and from class objects through
// the second walk in zs_lookup_operation. The calls go to member functions of the receiver, so an
// override such as ZSSet's equal takes effect without an entry of its own.
const ZSPerformEntry object_ops[] = {
    {"equal:", [](ZSObject* s, ZSObject* const* a) { return s->equal(a[0]); }},
    {"eval", [](ZSObject* s, ZSObject* const*) { return zs_eval(s); }},
    {"self", [](ZSObject* s, ZSObject* const*) { return s; }},
    {"consp", [](ZSObject* s, ZSObject* const*) { return zs_bool(s->consp()); }},
    {"symbolp", [](ZSObject* s, ZSObject* const*) { return zs_bool(s->symbolp()); }},
    {"stringp", [](ZSObject* s, ZSObject* const*) { return zs_bool(s->stringp()); }},
    {"streamp", [](ZSObject* s, ZSObject* const*) { return zs_bool(s->streamp()); }},
    {"lambdap", [](ZSObject* s, ZSObject* const*) { return zs_bool(s->lambdap()); }},
    {"integerp", [](ZSObject* s, ZSObject* const*) { return zs_bool(s->integerp()); }},
    {"floatp", [](ZSObject* s, ZSObject* const*) { return zs_bool(s->floatp()); }},
    {"listp", [](ZSObject* s, ZSObject* const*) { return zs_bool(s->listp()); }},
    {"subroutinep", [](ZSObject* s, ZSObject* const*) { return zs_bool(s->subroutinep()); }},
    {"evalWithArguments:", [](ZSObject* s, ZSObject* const* a) { return zs_apply(s, a[0]); }},
};
// The macro counts the entries from the array type, so adding a line to the array is enough. It
// pastes the class and side into the variable names, which allows one table for each pair in this
// file.
ZS_PERFORM_TABLE(ZSObject, false, object_ops);

// Where a member returns a more specific pointer or nothing at all, the lambda spells out its
// result as ZSObject*. A lambda converts only to a function pointer with its own return type, so
// without this the entry would not fit ZSPerformImp.
const ZSPerformEntry cons_ops[] = {
    {"car", [](ZSObject* s, ZSObject* const*) { return self_as<ZSCons>(s)->car.get(); }},
    {"cdr", [](ZSObject* s, ZSObject* const*) { return self_as<ZSCons>(s)->cdr.get(); }},
    {"rplaca:",
     [](ZSObject* s, ZSObject* const* a) -> ZSObject* { return self_as<ZSCons>(s)->rplaca(a[0]); }},
    {"rplacd:",
     [](ZSObject* s, ZSObject* const* a) -> ZSObject* { return self_as<ZSCons>(s)->rplacd(a[0]); }},
    {"nconc:",
     [](ZSObject* s, ZSObject* const* a) -> ZSObject* { return self_as<ZSCons>(s)->nconc(a[0]); }},
    {"memq:",
     [](ZSObject* s, ZSObject* const* a) -> ZSObject* { return self_as<ZSCons>(s)->memq(a[0]); }},
    {"delq:", [](ZSObject* s, ZSObject* const* a) { return self_as<ZSCons>(s)->delq(a[0]); }},
    {"objectLength",
     [](ZSObject* s, ZSObject* const*) -> ZSObject* {
         return ZSNumber::numberWithInt(self_as<ZSCons>(s)->length());
     }},
};
ZS_PERFORM_TABLE(ZSCons, false, cons_ops);

// The receiver is ignored, so a subclass of ZSCons that inherits this operation still gets what
// ZSCons::cons makes.
const ZSPerformEntry cons_class_ops[] = {
    {"cons::", [](ZSObject*, ZSObject* const* a) -> ZSObject* { return ZSCons::cons(a[0], a[1]); }},
};
ZS_PERFORM_TABLE(ZSCons, true, cons_class_ops);

const ZSPerformEntry vector_ops[] = {
    {"addElement:",
     [](ZSObject* s, ZSObject* const* a) { return self_as<ZSVector>(s)->addElement(a[0]); }},
    {"elementAtIndex:",
     [](ZSObject* s, ZSObject* const* a) {
         // The index is converted before the vector is called, so an argument that is not a number
         // raises its error with the vector untouched.
         return self_as<ZSVector>(s)->_elementAtIndex(int_arg(a[0]));
     }},
    {"memq:", [](ZSObject* s, ZSObject* const* a) { return self_as<ZSVector>(s)->memq(a[0]); }},
    {"removeElementIdenticalTo:",
     [](ZSObject* s, ZSObject* const* a) {
         return self_as<ZSVector>(s)->removeElementIdenticalTo(a[0]);
     }},
    {"objectLength",
     [](ZSObject* s, ZSObject* const*) -> ZSObject* {
         return ZSNumber::numberWithInt(self_as<ZSVector>(s)->length());
     }},
};
ZS_PERFORM_TABLE(ZSVector, false, vector_ops);

const ZSPerformEntry vector_class_ops[] = {
    {"vector", [](ZSObject*, ZSObject* const*) -> ZSObject* { return ZSVector::vector(); }},
};
ZS_PERFORM_TABLE(ZSVector, true, vector_class_ops);

const ZSPerformEntry dictionary_ops[] = {
    {"objectForKey:",
     [](ZSObject* s, ZSObject* const* a) { return self_as<ZSDictionary>(s)->objectForKey(a[0]); }},
    {"setObject:forKey:",
     [](ZSObject* s, ZSObject* const* a) {
         // Arguments arrive in selector order: a[0] is the object and a[1] the key. A null key is
         // refused before the dictionary is changed, while a null object is passed on.
         if (!a[1]) s->error("setObject:forKey: with a null key");
         return self_as<ZSDictionary>(s)->setObject(a[0], a[1]);
     }},
    {"removeKey:",
     [](ZSObject* s, ZSObject* const* a) { return self_as<ZSDictionary>(s)->removeKey(a[0]); }},
    {"objectLength",
     [](ZSObject* s, ZSObject* const*) -> ZSObject* {
         return ZSNumber::numberWithInt(self_as<ZSDictionary>(s)->length());
     }},
};
ZS_PERFORM_TABLE(ZSDictionary, false, dictionary_ops);

const ZSPerformEntry dictionary_class_ops[] = {
    {"dictionary",
     [](ZSObject*, ZSObject* const*) -> ZSObject* { return ZSDictionary::dictionary(); }},
};
ZS_PERFORM_TABLE(ZSDictionary, true, dictionary_class_ops);

const ZSPerformEntry string_ops[] = {
    {"objectLength",
     [](ZSObject* s, ZSObject* const*) -> ZSObject* {
         return ZSNumber::numberWithInt(self_as<ZSString>(s)->length());
     }},
};
ZS_PERFORM_TABLE(ZSString, false, string_ops);

const ZSPerformEntry string_class_ops[] = {
    {"stringWithString:",
     [](ZSObject*, ZSObject* const* a) -> ZSObject* { return ZSString::stringWithString(a[0]); }},
};
ZS_PERFORM_TABLE(ZSString, true, string_class_ops);

// The setters that answer nothing return null explicitly, whereas set:, fset: and put:: hand back
// the result of the member they call.
const ZSPerformEntry symbol_ops[] = {
    {"symbolName", [](ZSObject* s, ZSObject* const*) { return sym(s)->symbolName(); }},
    {"varValue", [](ZSObject* s, ZSObject* const*) { return sym(s)->varValue(); }},
    {"setVarValue:",
     [](ZSObject* s, ZSObject* const* a) -> ZSObject* {
         sym(s)->setVarValue(a[0]);
         return nullptr;
     }},
    {"set:", [](ZSObject* s, ZSObject* const* a) { return sym(s)->set(a[0]); }},
    {"makunbound",
     [](ZSObject* s, ZSObject* const*) -> ZSObject* {
         sym(s)->makunbound();
         return nullptr;
     }},
    {"boundp", [](ZSObject* s, ZSObject* const*) { return zs_bool(sym(s)->boundp()); }},
    {"funValue", [](ZSObject* s, ZSObject* const*) { return sym(s)->funValue(); }},
    {"setFunValue:",
     [](ZSObject* s, ZSObject* const* a) -> ZSObject* {
         sym(s)->setFunValue(a[0]);
         return nullptr;
     }},
    {"fset:", [](ZSObject* s, ZSObject* const* a) { return sym(s)->fset(a[0]); }},
    {"fboundp", [](ZSObject* s, ZSObject* const*) { return zs_bool(sym(s)->fboundp()); }},
    {"mboundp", [](ZSObject* s, ZSObject* const*) { return zs_bool(sym(s)->mboundp()); }},
    {"autoload:",
     [](ZSObject* s, ZSObject* const* a) -> ZSObject* {
         sym(s)->autoload(a[0]);
         return nullptr;
     }},
    {"get:", [](ZSObject* s, ZSObject* const* a) { return sym(s)->get(a[0]); }},
    {"put::", [](ZSObject* s, ZSObject* const* a) { return sym(s)->put(a[0], a[1]); }},
    {"propertyList", [](ZSObject* s, ZSObject* const*) { return sym(s)->propertyList(); }},
};
ZS_PERFORM_TABLE(ZSSymbol, false, symbol_ops);

const ZSPerformEntry symbol_class_ops[] = {
    {"symbolWithName:",
     [](ZSObject*, ZSObject* const* a) -> ZSObject* { return ZSSymbol::symbolWithName(a[0]); }},
};
ZS_PERFORM_TABLE(ZSSymbol, true, symbol_class_ops);

// The member is a template argument rather than a captured value, so each instantiation is a plain
// function that fits ZSPerformImp. With receiver 3 and argument 5, lessThan: calls lessThan on 3
// with 5 and turns true into t.
template <bool (ZSNumber::*cmp)(ZSNumber*)>
ZSObject* number_compare(ZSObject* s, ZSObject* const* a) {
    return zs_bool((self_as<ZSNumber>(s)->*cmp)(number_arg(a[0])));
}
template <ZSNumber* (ZSNumber::*op)(ZSNumber*)>
ZSObject* number_op(ZSObject* s, ZSObject* const* a) {
    return (self_as<ZSNumber>(s)->*op)(number_arg(a[0]));
}

// There is no entry for equal: here; it is found in the ZSObject table and reaches the number
// through the virtual call.
const ZSPerformEntry number_ops[] = {
    {"lessThan:", number_compare<&ZSNumber::lessThan>},
    {"lessThanOrEqual:", number_compare<&ZSNumber::lessThanOrEqual>},
    {"greaterThan:", number_compare<&ZSNumber::greaterThan>},
    {"greaterThanOrEqual:", number_compare<&ZSNumber::greaterThanOrEqual>},
    {"notEqual:", number_compare<&ZSNumber::notEqual>},
    {"numberByAdd:", number_op<&ZSNumber::numberByAdd>},
    {"numberBySubtract:", number_op<&ZSNumber::numberBySubtract>},
    {"numberByMultiply:", number_op<&ZSNumber::numberByMultiply>},
    {"numberByDivide:", number_op<&ZSNumber::numberByDivide>},
    {"numberByModulo:", number_op<&ZSNumber::numberByModulo>},
};
ZS_PERFORM_TABLE(ZSNumber, false, number_ops);

// A delegate's own entries and those inherited from ZSObject are found before forwarding is tried.
// Sending it "self" or "methods" therefore concerns the delegate and never reaches forward.
const ZSPerformEntry delegate_ops[] = {
    {"addMethod:implementation:",
     [](ZSObject* s, ZSObject* const* a) {
         return self_as<ZSLDelegate>(s)->addMethod(a[0], a[1]);
     }},
    {"methods",
     [](ZSObject* s, ZSObject* const*) -> ZSObject* {
         return self_as<ZSLDelegate>(s)->getMethods();
     }},
};
ZS_PERFORM_TABLE(ZSLDelegate, false, delegate_ops);

const ZSPerformEntry delegate_class_ops[] = {
    {"delegate", [](ZSObject*, ZSObject* const*) -> ZSObject* { return ZSLDelegate::delegate(); }},
    {"delegateForObject:",
     [](ZSObject*, ZSObject* const* a) -> ZSObject* {
         return ZSLDelegate::delegateForObject(a[0]);
     }},
};
ZS_PERFORM_TABLE(ZSLDelegate, true, delegate_class_ops);

const ZSPerformEntry lex_ops[] = {
    {"read", [](ZSObject* s, ZSObject* const*) { return self_as<ZSLLex>(s)->read(); }},
    {"line", [](ZSObject* s, ZSObject* const*) { return self_as<ZSLLex>(s)->line(); }},
};
ZS_PERFORM_TABLE(ZSLLex, false, lex_ops);

const ZSPerformEntry lex_class_ops[] = {
    {"lexerWithString:",
     [](ZSObject*, ZSObject* const* a) -> ZSObject* {
         // The error is raised on the class object because the check comes before there is a lexer
         // to report it.
         if (!zs_string_protocol(a[0])) ZSLLex::classInfo.error("lexerWithString: needs a string");
         return ZSLLex::lexerWithString(a[0]);
     }},
};
ZS_PERFORM_TABLE(ZSLLex, true, lex_class_ops);

// The selectors "body" and "documentation" call getBody and getDocumentation; callers by name see
// only the selector.
const ZSPerformEntry lambda_ops[] = {
    {"prototype", [](ZSObject* s, ZSObject* const*) { return self_as<ZSLLambda>(s)->prototype(); }},
    {"body", [](ZSObject* s, ZSObject* const*) { return self_as<ZSLLambda>(s)->getBody(); }},
    {"documentation",
     [](ZSObject* s, ZSObject* const*) { return self_as<ZSLLambda>(s)->getDocumentation(); }},
};
ZS_PERFORM_TABLE(ZSLLambda, false, lambda_ops);

} // namespace

// Symbols, the symbol table, the start-up environment and dynamic binding.
#include "foundation/ZSSymbol.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSPerform.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"

ZS_DEFINE_CLASS(ZSSymbol);
ZS_DEFINE_CLASS(ZSSymbolValue);

// Stays null until initialize() makes the table. The same variable backs the Lisp-visible
// symbol-table, so the interpreter reads and writes this very pointer.
static ZSDictionary* zs_symbol_table = nullptr;

// The binding stack: saved bindings, newest last; roots of the collector.
static ZSSymbolValue** binding_stack = nullptr;
// Slots below this level hold live saved bindings. It is also the index of the next push, and
// pushVarValue hands it out as the mark to unwind to.
static int binding_level = 0;
static int binding_capacity = 0;
static void (*previous_roots_hook)() = nullptr;

// Installed as the collector's roots hook. A value hidden by a dynamic binding may be reachable
// from nowhere but its saved entry, so without this marking it could be collected before the
// binding is undone.
static void mark_binding_stack() {
    for (int i = 0; i < binding_level; i++)
        if (binding_stack[i]) binding_stack[i]->gcMark();
    // The hook that was there before still has to run, or the roots it reports would go unmarked.
    if (previous_roots_hook) previous_roots_hook();
}

// ---------------------------------------------------------------------------
// Interning.

ZSDictionary* ZSSymbol::symbolTable() { return zs_symbol_table; }

namespace {

// Interning is one lookup whatever the names. The table's hash keeps little
// more than a name's last ten bytes, so names that differ only before them
// (the C names of a unit's methods) share one chain; an index by the whole
// name answers the lookups instead, while the table keeps its entries, and
// its order, as ever. The table is open to the interpreter: a change made
// behind the index's back shows as a length other than the one the index
// was made for, and the index is made again from the table.
struct SymbolIndex {
    // The keys are views that borrow the bytes of the name strings and own nothing. They stay
    // valid as long as the table keeps those strings and their bytes do not change.
    std::unordered_map<std::string_view, ZSSymbol*> symbols;
    int length = 0; // the table's length when the index matched it
};
SymbolIndex symbol_index;

// The view takes its length from the string, not from a terminating zero, so names with embedded
// zero bytes stay distinct. A string without bytes gives an empty view.
std::string_view name_bytes(ZSStringProtocol* name) {
    const char* bytes = name->cString();
    return bytes ? std::string_view(bytes, size_t(name->length())) : std::string_view();
}

void sync_symbol_index() {
    if (symbol_index.length == zs_symbol_table->length()) return;
    symbol_index.symbols.clear();
    // bucket and depth form the cursor of the walk: _elementAtIndex moves them on, and a null
    // entry ends the loop.
    unsigned bucket = 0;
    int depth = 0;
    while (ZSDictionaryEntry* e = zs_symbol_table->_elementAtIndex(bucket, depth))
        symbol_index.symbols.emplace(name_bytes(zs_string_protocol(e->key)),
                                     static_cast<ZSSymbol*>(e->value));
    // Recording the length marks the index as current, so later lookups return at the first test
    // until the table's length differs again.
    symbol_index.length = zs_symbol_table->length();
}

} // namespace

// Answers the one symbol for a name, making it on first use. Two names with equal bytes give the
// same pointer, which is what lets get and put compare keys by identity.
ZSSymbol* ZSSymbol::symbolWithName(ZSObject* name) {
    if (!zs_symbol_table) initialize();
    // Names are strings; the table answers nothing else.
    ZSStringProtocol* string = zs_string_protocol(name);
    if (!string) classInfo.error("symbol name is not a string: %#", name);
    // This must come before the lookup. A symbol added to the table from outside would otherwise
    // be missed and a second one made under the same name.
    sync_symbol_index();
    std::string_view bytes = name_bytes(string);
    auto found = symbol_index.symbols.find(bytes);
    if (found != symbol_index.symbols.end()) return found->second;
    // A string that can still change would rename the symbol behind the
    // table's back: the symbol keeps a copy.
    if (zs_cast<ZSMutableString>(name)) {
        ZSString* copy = ZSString::stringWithString(name);
        // The view is pointed at the copy because the index keeps it as a key. A view of the
        // mutable string would change or dangle with that string's buffer.
        bytes = std::string_view(copy->cString() ? copy->cString() : "", size_t(copy->length()));
        name = copy;
    }
    // Both the name and the new symbol are held as locals because the allocations that follow may
    // run the collector before the table refers to them.
    ZSLocal<ZSObject> n(name);
    ZSSymbol* sym = gcAlloc<ZSSymbol>()->initWithName(name);
    ZSLocal<ZSSymbol> s(sym);
    zs_symbol_table->addNewKey(sym, name);
    symbol_index.symbols.emplace(bytes, sym);
    // The insertion made the table one longer. Taking over the new length here spares the next
    // lookup a full rebuild of the index.
    symbol_index.length = zs_symbol_table->length();
    return sym;
}

ZSSymbol* ZSSymbol::initWithName(ZSObject* n) {
    name.set(this, n);
    return this;
}

ZSSymbol* ZSSymbol::symbolWithNameFunValue(ZSObject* name, ZSObject* fun) {
    // Interning may allocate, so the value is kept alive until the symbol's cell holds it.
    ZSLocal<ZSObject> f(fun);
    ZSSymbol* sym = symbolWithName(name);
    sym->setFunValue(fun);
    return sym;
}

ZSSymbol* ZSSymbol::symbolWithNameVarValue(ZSObject* name, ZSObject* value) {
    ZSLocal<ZSObject> v(value);
    ZSSymbol* sym = symbolWithName(name);
    sym->setVarValue(value);
    return sym;
}

ZSSymbol* ZSSymbol::symbolWithNameConstantValue(ZSObject* name, ZSObject* value) {
    ZSSymbol* sym = symbolWithNameVarValue(name, value);
    // The flag goes on after the value, since setVarValue refuses a read-only symbol. For the same
    // reason, calling this again for a constant raises an error.
    sym->setVarReadOnly(true);
    return sym;
}

// Makes a new string on each call, even when the symbol exists already. The first string interned
// under a name becomes the symbol's name and later ones are dropped.
ZSSymbol* intern_c_string(const char* name) {
    return ZSSymbol::symbolWithName(ZSString::stringWithCString(name));
}

// ---------------------------------------------------------------------------
// The environment.

namespace {
struct NativeVariable {
    const char* name;
    char letter;
    void* address;
};
} // namespace

// Builds the environment in a fixed order: table, t and nil, native variables, classes, then the
// collector hook. The table pointer is set first because interning calls back here while it is
// null, and would recurse without end.
void ZSSymbol::initialize() {
    if (zs_symbol_table) return;
    zs_symbol_table = ZSDictionary::dictionary();
    // The table is held by a plain static pointer, so the lock is what keeps it, and through it
    // the symbols, from being collected.
    zs_symbol_table->gcLock();

    ZSSymbol* t = intern_c_string("t");
    zs_t = t;
    // t evaluates to itself. nil below is bound to the null pointer and not to its own symbol, so
    // its value is the empty list while boundp() still answers true.
    t->setVarValue(t);
    t->setVarReadOnly(true);
    ZSSymbol* nil = intern_c_string("nil");
    zs_nil = nil;
    nil->setVarValue(nullptr);
    nil->setVarReadOnly(true);

    static const NativeVariable natives[] = {
        {"zsgc-alloc-since-partial", 'L', &zsgc_alloc_since_partial},
        {"zsgc-alloc-since-complete", 'L', &zsgc_alloc_since_complete},
        {"zsgc-num-run-complete", 'i', &zsgc_num_run_complete},
        {"zsgc-num-run-partial", 'i', &zsgc_num_run_partial},
        {"zsgc-num-alloc", 'L', &zsgc_num_alloc},
        {"zsgc-num-total", 'L', &zsgc_num_total},
        {"zsgc-partial-threshold", 'L', &zsgc_partial_threshold},
        {"zsgc-partial-time-limit", 'L', &zsgc_partial_time_limit},
        {"zsgc-total-threshold", 'L', &zsgc_total_threshold},
        {"zsgc-total-time-limit", 'L', &zsgc_total_time_limit},
        {"zsgc-alloc-limit", 'L', &zsgc_alloc_limit},
        {"zsgc-debug-level", 'i', &zsgc_hooks.debug_level},
    };
    for (const NativeVariable& v : natives) {
        // setCValue wants a string of exactly one letter, so the letter is given its own
        // terminator.
        const char encoding[2] = {v.letter, 0};
        intern_c_string(v.name)->setCValue(v.address, encoding);
    }
    // The streams keep their class: typed code writes through them.
    const ZSClass* streamClass = &ZSObject::classInfo;
    intern_c_string("*standard-in*")
        ->setCObject(reinterpret_cast<ZSObject**>(&zs_standard_in), streamClass);
    intern_c_string("*standard-out*")
        ->setCObject(reinterpret_cast<ZSObject**>(&zs_standard_out), streamClass);
    intern_c_string("*standard-err*")
        ->setCObject(reinterpret_cast<ZSObject**>(&zs_standard_err), streamClass);
    // With this class value_fits refuses null and anything that is not a dictionary, so an
    // assignment from the interpreter cannot leave the table pointer null.
    intern_c_string("symbol-table")
        ->setCObject(reinterpret_cast<ZSObject**>(&zs_symbol_table), &ZSDictionary::classInfo);

    ZSLocal<ZSObject> classes;
    // Consing on the front leaves the list in the reverse of registration order. setIsClass also
    // interns the selectors of the class, so this loop fills in most of the method names.
    for (ZSClass* c = ZSClass::firstRegistered(); c; c = c->nextRegistered) {
        ZSSymbol* sym = intern_c_string(c->name);
        sym->setIsClass(c);
        classes = ZSCons::cons(sym, classes);
    }
    symbolWithNameConstantValue(ZSString::stringWithCString("class-list"), classes);

    // The old hook is saved before it is replaced. The early return at the top keeps this from
    // running twice, which would save mark_binding_stack as its own predecessor and make it call
    // itself forever.
    previous_roots_hook = zsgc_hooks.roots;
    zsgc_hooks.roots = mark_binding_stack;
}

// ---------------------------------------------------------------------------
// The variable cell.

// Streams may be null (formac then writes into a new string); the symbol
// table may not.
static bool value_fits(ZSObject* value, const ZSClass* cls) {
    // A null class means no restriction. The null value is tested next, because the checks after
    // it call methods on the value.
    if (!cls) return true;
    if (!value) return cls == &ZSObject::classInfo;
    if (cls == &ZSObject::classInfo) return value->streamp();
    return value->zsClass()->isSubclassOf(cls);
}

// Reads a plain value or a class from the cell itself. A native variable is read through its
// address at the time of the call, so changes made by C code show at once, with numbers boxed as
// ZSNumber on the way out.
ZSObject* ZSSymbol::varValue() {
    switch (vvt) {
    case VarValue:
    case VarClass:
        return var_value.object;
    case VarNative:
        switch (extra) {
        case '@':
            return *static_cast<ZSObject**>(var_value.address);
        case 'i':
            return ZSNumber::numberWithInt(*static_cast<int*>(var_value.address));
        case 'I':
            return ZSNumber::numberWithUnsignedInt(*static_cast<unsigned*>(var_value.address));
        case 'l':
            return ZSNumber::numberWithLong(*static_cast<long*>(var_value.address));
        case 'L':
            return ZSNumber::numberWithUnsignedLong(
                *static_cast<unsigned long*>(var_value.address));
        case 'd':
            return ZSNumber::numberWithDouble(*static_cast<double*>(var_value.address));
        case 'f':
            return ZSNumber::numberWithFloat(*static_cast<float*>(var_value.address));
        default:
            error("unhandled c value encoding: `%c'", char(extra));
        }
    default:
        error("symbol without variable value");
    }
}

// Stores into the cell or, for a native variable, through to the C variable, so the symbol stays
// bound to its address. Dynamic binding relies on this: pushing and popping a C-bound symbol
// changes and restores the C variable itself.
void ZSSymbol::setVarValue(ZSObject* value) {
    if (ro_var) error("attempt to set read-only symbol");
    if (vvt != VarNative) {
        // The collector is told of the new reference before it is stored, as the cell is a raw
        // pointer and not a ZSRef that could do so itself.
        zs_barrier(this, value);
        var_value.object = value;
        vvt = VarValue;
        return;
    }
    void* a = var_value.address;
    if (extra == '@') {
        // The check comes before the write, so a refused value leaves the C variable as it was.
        if (!value_fits(value, native_class)) error("bad value for C-bound symbol: %#", value);
        zs_barrier(this, value);
        *static_cast<ZSObject**>(a) = value;
        return;
    }
    // A null value reads as 0, as every number operation sent to null does.
    ZSNumber* n = zs_cast<ZSNumber>(value);
    // Null passes and is stored as 0 below, while an object that is not a number is an error.
    if (value && !n) error("bad value for C-bound symbol: %#", value);
    switch (extra) {
    case 'i':
    case 'I':
        *static_cast<int*>(a) = n ? n->intValue() : 0;
        break;
    case 'l':
    case 'L':
        *static_cast<long*>(a) = n ? n->longValue() : 0;
        break;
    case 'd':
        *static_cast<double*>(a) = n ? n->doubleValue() : 0;
        break;
    case 'f':
        *static_cast<float*>(a) = n ? n->floatValue() : 0;
        break;
    default:
        error("unhandled c value encoding: `%c'", char(extra));
    }
}

// Turns the symbol into a window on a C variable. The address is kept and read on every later
// access, so the variable must outlive the symbol.
void ZSSymbol::setCValue(void* address, const char* encoding) {
    if (ro_var) error("attempt to set read-only symbol");
    // Exactly one letter is accepted: "L" passes, "" and "Li" do not. Whether the letter is a
    // known one shows later, when the variable is read or set.
    if (!encoding || !encoding[0] || encoding[1])
        error("bad encoding for symbol's c_value: `%s'", encoding ? encoding : "(null)");
    vvt = VarNative;
    extra = encoding[0];
    var_value.address = address;
    native_class = nullptr;
    // The object already in the variable becomes reachable through this symbol, because
    // gcReference marks it from here on.
    if (extra == '@') zs_barrier(this, *static_cast<ZSObject**>(address));
}

void ZSSymbol::setCObject(ZSObject** address, const ZSClass* cls) {
    setCValue(address, "@");
    // Must follow setCValue, which clears the class.
    native_class = cls;
}

void ZSSymbol::makunbound() {
    if (ro_var) error("attempt to makunbound read-only symbol");
    if (vvt == VarNative) error("attempt to makunbound C-bound symbol");
    // The old pointer stays in var_value but no longer counts: varValue raises an error for this
    // kind, and gcReference skips it, so the object may be collected.
    vvt = VarUnbound;
}

// ---------------------------------------------------------------------------
// The function cell.

void ZSSymbol::setFunValue(ZSObject* fun) {
    if (ro_fun) error("attempt to fset read-only symbol");
    fvt = FunFunction;
    fun_value.set(this, fun);
}

// Answers the function, loading it first when the cell holds an autoload argument. The load is
// expected to call setFunValue on this symbol, which changes fvt and lets the second call return
// the function.
ZSObject* ZSSymbol::funValue() {
    switch (fvt) {
    case FunFunction:
        return fun_value;
    case FunAutoload: {
        // The load replaces fun_value, so the argument is held separately, both for the call and
        // for the error message.
        ZSLocal<ZSObject> arg(fun_value);
        ZSLocal<ZSObject> args(ZSCons::cons(arg, nullptr));
        intern_c_string("load")->evalWithArguments(args);
        // Without this test, a file that fails to define the function would be loaded again and
        // again by the recursive call.
        if (fvt == FunAutoload) error("loading %# does not define function %#", arg.get(), this);
        return funValue();
    }
    default:
        error("symbol without function value");
    }
}

void ZSSymbol::autoload(ZSObject* argument) {
    // A real function is not replaced by an autoload, but an earlier autoload argument is.
    if (fvt == FunFunction) return;
    setFunValue(argument);
    // setFunValue marks the cell as a real function, so the kind has to be corrected after it.
    fvt = FunAutoload;
}

// ---------------------------------------------------------------------------
// Classes and selectors.

static void make_selector_symbol(const char* name, void*) {
    intern_c_string(name)->setIsSelector(zs_selector_arg_count(name));
}

void ZSSymbol::setIsClass(ZSClass* cls) {
    // Has to come before the read-only test, because the first call makes the symbol read-only and
    // a repeat would otherwise be an error.
    if (vvt == VarClass) return;
    if (ro_var) error("attempt to setIsClass read-only symbol");
    zs_barrier(this, cls);
    var_value.object = cls;
    vvt = VarClass;
    ro_var = 1;
    // Two passes, one for each value of the flag, so that the selectors of both operation lists
    // get symbols that answer mboundp().
    zs_each_operation(cls, false, make_selector_symbol, nullptr);
    zs_each_operation(cls, true, make_selector_symbol, nullptr);
    put(intern_c_string("variable-documentation"), ZSString::stringWithCString("runtime class"));
}

void ZSSymbol::setIsSelector(int count) {
    // Many classes may share a selector. The first call settles it, and later counts are ignored.
    if (selector) return;
    const char* n = zs_string_cstring(name);
    const char* sel = n ? zs_selector_named(n) : nullptr;
    if (!sel) error("not a valid selector in setIsSelector");
    selector = sel;
    sel_num_args = count;
}

int ZSSymbol::selNumArguments() {
    if (!selector) error("selNumArguments asked to a symbol which is not a selector");
    return sel_num_args;
}

const char* ZSSymbol::selSelector() {
    if (!selector) error("selSelector asked to a symbol which is not a selector");
    return selector;
}

// ---------------------------------------------------------------------------
// The property list.

ZSObject* ZSSymbol::get(ZSObject* key) {
    // Steps through the flat list two cells at a time, c on a key and v on its value. In (a 1 b
    // 2), looking for b moves c from a to b and answers 2. A missing key and a stored null both
    // give null.
    for (ZSCons* c = static_cast<ZSCons*>(properties.get()); c;) {
        ZSCons* v = static_cast<ZSCons*>(c->cdr.get());
        if (c->car.get() == key) return v ? v->car.get() : nullptr;
        c = v ? static_cast<ZSCons*>(v->cdr.get()) : nullptr;
    }
    return nullptr;
}

ZSObject* ZSSymbol::put(ZSObject* key, ZSObject* value) {
    for (ZSCons* c = static_cast<ZSCons*>(properties.get()); c;) {
        ZSCons* v = static_cast<ZSCons*>(c->cdr.get());
        // A last key with no value cell does not match, so its value goes into a new pair at the
        // front, where get finds it first.
        if (c->car.get() == key && v) {
            v->setCar(value);
            return value;
        }
        c = v ? static_cast<ZSCons*>(v->cdr.get()) : nullptr;
    }
    ZSLocal<ZSObject> k(key), val(value);
    // The value cell is made first and the key put before it, giving (key value . old list). The
    // locals keep the pieces alive across both allocations.
    ZSLocal<ZSCons> rest(ZSCons::cons(value, properties));
    properties.set(this, ZSCons::cons(key, rest));
    return value;
}

// ---------------------------------------------------------------------------
// Dynamic binding.

int ZSSymbol::bindingLevel() { return binding_level; }

// Saves the current value on the stack and sets the new one. Answers the level before the push: at
// level 3 it returns 3 and leaves 4, and popVarValues(3) undoes this binding and any later ones.
int ZSSymbol::pushVarValue(ZSObject* value) {
    int level = binding_level;
    // Must be read before setVarValue, which makes the symbol bound.
    bool unbound = vvt == VarUnbound;
    if (binding_level == binding_capacity) {
        binding_capacity += 16;
        binding_stack = static_cast<ZSSymbolValue**>(
            xrealloc(binding_stack, binding_capacity * sizeof(ZSSymbolValue*)));
    }
    ZSLocal<ZSObject> v(value);
    ZSLocal<ZSObject> old(unbound ? nullptr : varValue());
    // Comes before the push, so a refused value, such as one for a read-only symbol, leaves no
    // entry on the stack.
    setVarValue(value);
    ZSSymbolValue* saved = unbound ? ZSSymbolValue::symbolValueWithSymbol(this)
                                   : ZSSymbolValue::symbolValueWithSymbolValue(this, old);
    binding_stack[binding_level++] = saved;
    return level;
}

// Undoes bindings from the newest down to the level. The order matters when a symbol is bound
// twice: with x at 1, then 2, then 3, the pops restore 2 and then 1.
void ZSSymbol::popVarValues(int level) {
    if (level > binding_level || level < 0) abort();
    while (binding_level > level) {
        // The entry leaves the stack before it is restored, so the collector no longer finds it
        // there and the local has to keep it alive.
        ZSSymbolValue* saved = binding_stack[--binding_level];
        binding_stack[binding_level] = nullptr;
        ZSLocal<ZSSymbolValue> s(saved);
        saved->restoreSymbolValue();
    }
}

ZSSymbolValue* ZSSymbolValue::symbolValueWithSymbol(ZSSymbol* sym) {
    return gcAlloc<ZSSymbolValue>()->initWithSymbol(sym);
}

ZSSymbolValue* ZSSymbolValue::symbolValueWithSymbolValue(ZSSymbol* sym, ZSObject* value) {
    return gcAlloc<ZSSymbolValue>()->initWithSymbolValue(sym, value);
}

ZSSymbolValue* ZSSymbolValue::initWithSymbol(ZSSymbol* s) {
    sym.set(this, s);
    unbound = 1;
    return this;
}

ZSSymbolValue* ZSSymbolValue::initWithSymbolValue(ZSSymbol* s, ZSObject* value) {
    sym.set(this, s);
    val.set(this, value);
    unbound = 0;
    return this;
}

// Goes through the ordinary setters, so a C-bound symbol gets its old value written back to the C
// variable, and a symbol made read-only in the meantime raises an error.
void ZSSymbolValue::restoreSymbolValue() {
    if (unbound)
        sym->makunbound();
    else
        sym->setVarValue(val);
}

void ZSSymbolValue::gcReference() {
    sym.mark();
    if (!unbound) val.mark();
    Super::gcReference();
}

// ---------------------------------------------------------------------------
// Root behaviour.

int ZSSymbol::compare(ZSObject* other) {
    // Anything that is not a symbol, null included, compares as 1. Two symbols are ordered by
    // their names.
    if (!other || !other->symbolp()) return 1;
    if (other == this) return 0;
    ZSObject* n = name;
    return n ? n->compare(static_cast<ZSSymbol*>(other)->name) : 1;
}

void ZSSymbol::print(ZSObject* stream, bool quoted) {
    ZSObject* n = name;
    if (!n) {
        formac(stream, "nil");
        return;
    }
    zs_print_bytes(stream, zs_string_cstring(n), zs_string_length(n), quoted, false);
}

void ZSSymbol::gcReference() {
    name.mark();
    properties.mark();
    // The union is read according to vvt. For a native number the address points at plain C data,
    // so marking it as an object would corrupt memory; for '@' the object is found through the
    // address.
    if (vvt == VarValue || vvt == VarClass) {
        if (var_value.object) var_value.object->gcMark();
    } else if (vvt == VarNative && extra == '@') {
        if (ZSObject* o = *static_cast<ZSObject**>(var_value.address)) o->gcMark();
    }
    if (fvt == FunAutoload || fvt == FunFunction) fun_value.mark();
    Super::gcReference();
}

/*
 * Builds method signatures, derives selectors from them, compares them with calls and with other
 * methods, and writes their C prototypes. Construction fills two index-aligned vectors, arguments
 * and default values, on which the later steps rely. A call is first checked by its name parts or
 * argument count, then its arguments are lined up with the declared ones, defaults filling the
 * gaps, and only a complete list can be matched by type. A tuple result is split: its first flat
 * element is the C function's own result, and the others travel through out-arguments. Selector
 * and output name are made on first demand and then kept.
 */
#include "compiler/tree/signatures.h"

#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCMethod);
ZS_DEFINE_CLASS(KLCSelector);

// The cast is unchecked: the vector must hold tree nodes or null, and null in arg_values_ means
// that the argument has no default.
static KLCTop* node_at(ZSVector* v, int i) { return static_cast<KLCTop*>(v->_elementAtIndex(i)); }

// --- Construction --------------------------------------------------------------

KLCMethod* KLCMethod::methodWithExtension(KLCExtension* extension, ZSString* name,
                                          KLCType* returnType, bool flat) {
    return gcAlloc<KLCMethod>()->initWithExtension(extension, name, returnType, flat);
}

KLCMethod* KLCMethod::methodWithExtension(KLCExtension* extension, ZSCons* nameTypes,
                                          KLCType* returnType, bool flat) {
    return gcAlloc<KLCMethod>()->initWithExtension(extension, nameTypes, returnType, flat);
}

// The part common to both ways of naming a method. It leaves the name unset, so the callers must
// fill it in afterwards.
KLCMethod* KLCMethod::initWithExtension(KLCExtension* extension, KLCType* returnType, bool isFlat) {
    init();
    extension_.set(this, extension);
    return_type_.set(this, returnType);
    arguments_.set(this, ZSVector::vector());
    arg_values_.set(this, ZSVector::vector());
    // A result tuple (A, (B, C)) gives out-arguments for B and C. A is skipped because the C
    // function returns it directly.
    if (returnType && returnType->asTypeTuple()) {
        out_args_.set(this, ZSVector::vector());
        addOutArgsFrom(returnType, true);
    }
    if (returnType && returnType == dynamic_type) dynamic_typing = 1;
    // A flat method takes neither self nor cmd, so both vectors stay empty here and its first
    // declared argument lands at index 0.
    if (isFlat) {
        flat = 1;
        return this;
    }
    arguments_->addElement(
        KLCArgument::variableWithName(unique_identifier("self"), basic_types[KLC_ID], 0));
    arguments_->addElement(
        KLCArgument::variableWithName(unique_identifier("cmd"), basic_types[KLC_SELECTOR], 1));
    // Null placeholders for self and cmd keep arg_values_ in step with arguments_, so one index
    // reaches an argument and its default alike.
    arg_values_->addElement(nullptr);
    arg_values_->addElement(nullptr);
    num_fixed_arguments = 2;
    return this;
}

// With a plain name, name_elements_ stays null. That is how namePartsMatch, firstNamePart and
// selectorForMethod recognise a method without name parts.
KLCMethod* KLCMethod::initWithExtension(KLCExtension* extension, ZSString* name,
                                        KLCType* returnType, bool isFlat) {
    initWithExtension(extension, returnType, isFlat);
    internal_name_.set(this, name);
    return this;
}

// Every list item has the form (part . (argument . default)), where part and default may be null.
// The parts "foo" and "bar" give the internal name "foo bar".
KLCMethod* KLCMethod::initWithExtension(KLCExtension* extension, ZSCons* nameTypes,
                                        KLCType* returnType, bool isFlat) {
    initWithExtension(extension, returnType, isFlat);
    ZSLocal<ZSMutableString> name(ZSMutableString::mutableString());
    bool first = true;
    for (ZSCons* c = nameTypes; c; c = static_cast<ZSCons*>(c->cdr.get()), first = false) {
        ZSCons* item = static_cast<ZSCons*>(c->car.get());
        ZSString* part = static_cast<ZSString*>(item->car.get());
        ZSCons* pair = static_cast<ZSCons*>(item->cdr.get());
        KLCTop* argument = static_cast<KLCTop*>(pair->car.get());
        KLCTop* value = static_cast<KLCTop*>(pair->cdr.get());
        // An item without a part adds an argument but no name element. Later code pairs name
        // element i with argument implicitArguments() + i, so such items must come after the named
        // ones.
        if (part) {
            if (!name_elements_) name_elements_.set(this, ZSVector::vector());
            name_elements_->addElement(part);
            formac(name.get(), "%s%@", name->length() ? " " : "", part);
        }
        if (argument->checkProperArgument(this)) dynamic_typing = 1;
        // After the error the default is dropped, so the first argument counts as a fixed one
        // below.
        if (first && value) {
            error_at(this, "optional first argument not allowed");
            value = nullptr;
        }
        arguments_->addElement(argument);
        arg_values_->addElement(value);
        if (!value) ++num_fixed_arguments;
    }
    internal_name_.set(this, ZSString::stringWithString(name.get()));
    // The result is dropped: the call is made for the signature check and for selectorWithName.
    // Usage is not noted, and the_selector_ stays empty until selector() is asked.
    selectorForMethod(this, nullptr, false);
    return this;
}

// --- Accessors -----------------------------------------------------------------

ZSString* KLCMethod::firstNamePart() const {
    return name_elements_ ? static_cast<ZSString*>(name_elements_->_elementAtIndex(0))
                          : internal_name_.get();
}

int KLCMethod::numExplicitArguments() const { return arguments_->length() - implicitArguments(); }

KLCTop* KLCMethod::argumentDefaultAt(int index) const { return node_at(arg_values_, index); }
KLCTop* KLCMethod::argumentAt(int index) const { return node_at(arguments_, index); }

// A variable of the argument (itself, or an element of a tuple argument)
// answering the test.
template <class F> static KLCTop* find_argument(ZSVector* arguments, F test) {
    for (int i = 0; i < arguments->length(); ++i) {
        KLCTop* a = node_at(arguments, i);
        // A tuple argument is searched one level deep and is not tested itself; a tuple nested
        // inside it reaches the test as a single node.
        if (ZSVector* elements = a->tupleElements()) {
            for (int j = 0; j < elements->length(); ++j)
                if (test(node_at(elements, j))) return node_at(elements, j);
        } else if (test(a)) {
            return a;
        }
    }
    return nullptr;
}

KLCTop* KLCMethod::argumentNamed(ZSString* name) {
    return find_argument(arguments_, [name](KLCTop* a) {
        KLCVariable* v = a->asVariable();
        return v && v->variableName() && v->variableName()->equal(name);
    });
}

KLCTop* KLCMethod::argumentNumbered(int number) {
    return find_argument(arguments_, [number](KLCTop* a) {
        KLCVariable* v = a->asVariable();
        return v && v->argumentNumbered(number);
    });
}

bool KLCMethod::variadicArgument(KLCTop* variable) const {
    if (!dynamic_typing) return false;
    int i = 0;
    // Everything from the first dynamically typed argument on counts as variadic, matching
    // compileDeclaration, which writes "..." there and stops. For self, cmd, a, b, c with b
    // dynamic, the answer is true for b and c and false for a. If only the result is dynamic, the
    // scan runs off the end and the answer is false.
    while (i < arguments_->length() && argumentAt(i)->type() != dynamic_type)
        ++i;
    for (; i < arguments_->length(); ++i) {
        KLCTop* a = argumentAt(i);
        if (a == variable) return true;
        if (ZSVector* elements = a->tupleElements())
            for (int j = 0; j < elements->length(); ++j)
                if (node_at(elements, j) == variable) return true;
    }
    return false;
}

// Copies names by position onto the declaration's own variables. A nameless variable here leaves
// the other's name alone, and surplus arguments on either side are ignored.
void KLCMethod::lendNamesTo(KLCMethod* declaration) {
    auto lend = [](KLCTop* from, KLCTop* to) {
        KLCVariable* v = from->asVariable();
        KLCVariable* w = to->asVariable();
        if (v && w && v->variableName()) w->name_.set(w, v->variableName());
    };
    ZSVector* theirs = declaration->arguments_;
    for (int i = 0; i < arguments_->length() && i < theirs->length(); ++i) {
        KLCTop* mine = argumentAt(i);
        KLCTop* other = node_at(theirs, i);
        ZSVector* elements = mine->tupleElements();
        ZSVector* otherElements = other->tupleElements();
        if (elements && otherElements)
            for (int j = 0; j < elements->length() && j < otherElements->length(); ++j)
                lend(node_at(elements, j), node_at(otherElements, j));
        else
            lend(mine, other);
    }
}

// --- Selectors -----------------------------------------------------------------

static ZSString* letters(VNKSelArgTypes* types) { return types ? types->args() : nullptr; }

// Null equals only null here; null and an empty string count as different.
static bool same_letters(ZSString* a, ZSString* b) { return a == b || (a && b && a->equal(b)); }

// Without v the selector describes the declared signature; with an invocation v, the result type
// is v's, and actual argument types replace dynamic ones. A result R and parts a and b of types X
// and Y give the name "R_a_X_b_Y"; a method without parts gives "R_" and its internal name.
VNKSelector* KLCMethod::selectorForMethod(KLCMethod* m, KLCTop* v, bool used) {
    KLCType* r = v ? v->type() : m->return_type_.get();
    ZSLocal<ZSMutableString> name(ZSMutableString::mutableString());
    ZSLocal<ZSMutableString> in(ZSMutableString::mutableString());
    if (r) formac(name.get(), "%@", r->frobnicatedName());
    if (m->name_elements_) {
        ZSVector* actual = v ? v->invocationArguments() : nullptr;
        for (int i = 0; i < m->name_elements_->length(); ++i) {
            KLCType* a = m->argumentAt(m->implicitArguments() + i)->type();
            // An argument that could not be built (an error reported) has no
            // type: the selector keeps the dynamic one there.
            if (a == dynamic_type && actual)
                if (KLCType* t = node_at(actual, i)->type()) a = t;
            formac(name.get(), "_%@_%@", m->name_elements_->_elementAtIndex(i),
                   a->frobnicatedName());
            // A void argument shows in the selector's name but not in its argument letters, just
            // as the C prototype leaves it out.
            if (a != basic_types[KLC_VOID]) formac(in.get(), "%@", a->flatFrobnicatedName());
        }
    } else {
        formac(name.get(), "_%@", m->internal_name_.get());
    }
    ZSString* out = r ? r->flatFrobnicatedName() : ZSString::stringWithCString("");
    ZSString* key = ZSString::stringWithString(name.get());
    ZSString* inLetters = ZSString::stringWithString(in.get());
    // One selector, one signature: a name mangled alike from different
    // argument or result types would share one dispatch slot.
    VNKSelector* existing = VNKSelector::searchSelectorNamed(key);
    // The comparison needs a selector that already has argument types recorded; one without them
    // is passed over.
    if (existing && existing->inArgumentTypes() &&
        (!same_letters(letters(existing->inArgumentTypes()), inLetters) ||
         !same_letters(letters(existing->outArgumentTypes()), out)))
        ::error("selector `%@' stands for arguments `%@' and result `%@', not `%@' and `%@'", key,
                letters(existing->inArgumentTypes()), letters(existing->outArgumentTypes()),
                inLetters, out);
    VNKSelector* selector = VNKSelector::selectorWithName(key, inLetters, out);
    if (used) selector->noteUsage();
    return selector;
}

// Made from the declared types on the first call and then kept. That first call also notes the
// usage, so asking for the selector is not free of side effects.
VNKSelector* KLCMethod::selector() {
    if (!the_selector_) the_selector_.set(this, selectorForMethod(this, nullptr, true));
    return the_selector_;
}

ZSString* KLCMethod::outputName() {
    // Building the name goes through selector(), and so marks the selector as used if it was not
    // made before.
    if (!output_name_)
        output_name_.set(this,
                         vnk_format("%@_%@", extension_->outputName(), selector()->outputName()));
    return output_name_;
}

// --- Predicates ----------------------------------------------------------------

bool KLCMethod::namePartsMatch(ZSVector* parts) {
    int n = parts ? parts->length() : 0;
    // Names are compared as objects, not by their characters, here and in the loop below, so both
    // sides must hold the same unique string objects.
    if (!name_elements_) return n == 1 && parts->_elementAtIndex(0) == internal_name_.get();
    if (n > name_elements_->length()) return false;
    // One pass in declaration order, skipping elements that have a default. With elements a, b, c
    // and a default for b, the parts a, c match: a is taken, b skipped, c taken. The parts a, b
    // fail at c, which has no default.
    int next = 0;
    for (int i = 0; i < name_elements_->length(); ++i) {
        if (next < n && name_elements_->_elementAtIndex(i) == parts->_elementAtIndex(next))
            ++next;
        else if (!argumentDefaultAt(implicitArguments() + i))
            return false;
    }
    // Parts left over mean an unknown or misplaced name. With defaults for b and c, the parts a,
    // c, b end with next at 2 of 3 and are refused.
    return next == n;
}

bool KLCMethod::fitsInvocationNumArguments(int n) {
    // The fixed count includes self and cmd, hence the subtraction. With two implicit arguments
    // and three explicit ones, the last optional, num_fixed_arguments is 4, so calls with 2 or 3
    // arguments fit.
    return n <= numExplicitArguments() && n >= num_fixed_arguments - implicitArguments();
}

bool KLCMethod::argumentsTypeMatch(ZSVector* arguments) {
    int n = arguments ? arguments->length() : 0;
    // Defaults are not considered here: the list must already be complete, as
    // argumentsForNameParts makes it.
    if (n != numExplicitArguments()) return false;
    KLCMeta* context = klc_meta(current_meta);
    for (int i = 0; i < n; ++i) {
        KLCType* declared = argumentAt(implicitArguments() + i)->type();
        KLCType* offered = node_at(arguments, i)->type();
        // A result of -1 means that no conversion exists. An argument without a type cannot be
        // judged and fails the match.
        if (!offered || declared->matchesConvertibly(offered->actualSelf(context)) == -1)
            return false;
    }
    return true;
}

// The same type for overriding: one object, or equal tuple types (tuple types
// are made per declaration).
static bool same_type(KLCType* a, KLCType* b) {
    return a == b || (a && a->asTypeTuple() && a->equalType(b));
}

// The result types go through matches(), whereas explicit arguments must have the same type. Self
// types are settled in the context first, so that two declarations naming the receiver's type can
// be compared.
bool KLCMethod::identical(KLCMethod* m, KLCMeta* context) {
    if (!return_type_->matches(m->return_type_->actualSelf(context))) return false;
    if (arguments_->length() != m->arguments_->length()) return false;
    for (int i = implicitArguments(); i < arguments_->length(); ++i)
        if (!same_type(argumentAt(i)->type()->actualSelf(context),
                       m->argumentAt(i)->type()->actualSelf(context)))
            return false;
    return true;
}

// Compares the types as declared, without settling self types. Each side uses its own implicit
// offset, so a flat method can be compared with one that takes self and cmd.
bool KLCMethod::typesMatch(KLCMethod* m) {
    if (!return_type_->matches(m->return_type_)) return false;
    if (numExplicitArguments() != m->numExplicitArguments()) return false;
    for (int i = 0; i < numExplicitArguments(); ++i)
        if (!argumentAt(implicitArguments() + i)
                 ->type()
                 ->matches(m->argumentAt(m->implicitArguments() + i)->type()))
            return false;
    return true;
}

// Compares from index 0, so self and cmd are included and both methods need the same layout. The
// result type is not looked at.
bool KLCMethod::allowedRedeclaration(KLCMethod* m, bool inSubclass) {
    if (arguments_->length() != m->arguments_->length()) return false;
    for (int i = 0; i < arguments_->length(); ++i)
        if (!argumentAt(i)->type()->allowedTypeForArgumentRedeclaration(m->argumentAt(i)->type(),
                                                                        inSubclass))
            return false;
    return true;
}

// start counts name elements, not arguments, and the search moves on over elements left out of the
// call. With elements a, b, c, start 1 and part c, it answers the type of the third explicit
// argument. The part must occur at or after start, else this is a consistency failure.
KLCType* KLCMethod::typeForArgumentAtIndex(int start, KLCMeta* context, ZSString* part) {
    for (int i = start; name_elements_ && i < name_elements_->length(); ++i)
        if (name_elements_->_elementAtIndex(i) == part)
            return argumentAt(implicitArguments() + i)->type()->actualSelf(context);
    VNK_CONSISTENCY_FAILURE();
}

// Repeats the walk of namePartsMatch, which must have accepted these parts. For elements a, b, c
// with a default for b, the parts a, c with arguments x, y give x, b's default, y.
ZSVector* KLCMethod::argumentsForNameParts(ZSVector* parts, ZSVector* arguments) {
    ZSLocal<ZSVector> result(ZSVector::vector());
    int n = parts ? parts->length() : 0;
    int next = 0;
    KLCMeta* context = extension_ ? extension_->meta() : nullptr;
    for (int i = 0; name_elements_ && i < name_elements_->length(); ++i) {
        if (next < n && name_elements_->_elementAtIndex(i) == parts->_elementAtIndex(next)) {
            result->addElement(arguments->_elementAtIndex(next++));
            continue;
        }
        KLCTop* value = argumentDefaultAt(implicitArguments() + i);
        if (!value) VNK_CONSISTENCY_FAILURE();
        // A default gets its type when first needed, in the meta of the method's own extension
        // rather than that of the caller. The node itself goes into the result, so calls that omit
        // the argument share it.
        if (!value->type()) resolve_expression_type(value, nullptr, nullptr, context);
        result->addElement(value);
    }
    return result;
}

// --- Out-arguments ---------------------------------------------------------------

static void add_out_args(ZSVector* out, KLCType* tuple, bool& skip) {
    KLCTypeTuple* t = tuple->asTypeTuple();
    for (int i = 0; i < t->elementCount(); ++i) {
        KLCType* e = t->elementAt(i);
        if (e->asTypeTuple())
            add_out_args(out, e, skip);
        else if (!skip)
            out->addElement(KLCRefVar::temporaryRefWithType(e));
        // skip is passed by reference so that clearing it in a nested tuple also holds for the
        // outer ones. In ((A, B), C) just A is skipped, and B and C get out-arguments.
        skip = false;
    }
}

void KLCMethod::addOutArgsFrom(KLCType* tuple, bool skip) { add_out_args(out_args_, tuple, skip); }

// Must walk the tuple exactly as add_out_args walked the result type, since out-arguments are
// paired with elements by count alone. next and skip are pointers so that their state survives the
// recursion.
void KLCMethod::assignOutArgs(KLCTop* tuple, int* next, bool* skip) {
    ZSVector* elements = tuple->tupleElements();
    for (int i = 0; elements && i < elements->length(); ++i) {
        KLCTop* e = node_at(elements, i);
        if (e->tupleElements())
            assignOutArgs(e, next, skip);
        else if (!*skip)
            node_at(out_args_, (*next)++)->compileAssignment(e);
        *skip = false;
    }
}

// The first flat element is not assigned here, because it is the C function's return value. A node
// without tuple elements assigns nothing.
void KLCMethod::assignOutArgsFrom(KLCTop* tuple) {
    int next = 0;
    bool skip = true;
    assignOutArgs(tuple, &next, &skip);
}

// --- C output --------------------------------------------------------------------

void KLCMethod::compileDeclarationTypes() {
    // Runs before the prototype is written, because C needs the types it mentions declared
    // beforehand.
    return_type_->compileDeclaration();
    for (int i = 0; i < arguments_->length(); ++i)
        if (KLCType* t = argumentAt(i)->type()) t->compileDeclaration();
    for (int i = 0; out_args_ && i < out_args_->length(); ++i)
        node_at(out_args_, i)->type()->compileDeclaration();
}

void KLCMethod::compileDeclaration() {
    KLCSaved<VNKMeta*> meta(output_meta, extension_->structure()->meta());
    KLCSaved<KLCMethod*> method(compiling_method, this);
    compileDeclarationTypes();
    // For a tuple result, the C return type is that of the first flat element.
    klc_emit("%@\n", static_cast<KLCTop*>(return_type_->tupleFirstFlatElement())->outputTypeName());
    klc_emit("%@ (", outputName());
    // Void-typed arguments are left out, as calls and casts leave them out.
    bool written = false;
    bool variadic = false;
    for (int i = 0; i < arguments_->length(); ++i) {
        KLCTop* a = argumentAt(i);
        // In C the ellipsis must end the parameter list, so later arguments are not written and
        // the variadic flag keeps the out-arguments out as well.
        if (a->type() == dynamic_type) {
            klc_emit("%s...", written ? ",\n\t" : "");
            written = variadic = true;
            break;
        }
        if (a->type() == basic_types[KLC_VOID]) continue;
        if (written) klc_emit(",\n\t");
        if (volatileArguments()) klc_emit("volatile ");
        a->outputDeclaration(c_output);
        written = true;
    }
    // Out-arguments follow the declared ones in the order in which assignOutArgs fills them. With
    // a result (A, B) and one argument x, the parameters are self, cmd, x and the reference for B.
    for (int i = 0; !variadic && out_args_ && i < out_args_->length(); ++i) {
        if (written) klc_emit(",\n\t");
        node_at(out_args_, i)->outputDeclaration(c_output);
        written = true;
    }
    // An empty list is written as "void", since empty parentheses in older C declare a function
    // with unspecified parameters.
    klc_emit(written ? ")" : "void)\n");
}

// A redeclared method writes no code (it answers with the inherited one), so
// it is listed without a C function, as a deferred one: the resolver then
// keeps the inherited implementation in its slot.
void KLCMethod::dumpInfo(ZSObject* stream) {
    if (deferredp() || redo() == KLC_REDECLARE)
        klc_write(stream, "\n  (%#)", selector()->vnkName()->internal());
    else
        klc_write(stream, "\n  (%# %@)", selector()->vnkName()->internal(), outputName());
}

// --- Passes ----------------------------------------------------------------------

KLCMethod* KLCMethod::precompile() {
    for (int i = 0; i < arguments_->length(); ++i)
        if (KLCType* t = argumentAt(i)->type()) t->precompile();
    return this;
}

void KLCMethod::resolveIdentifiers(KLCMeta* meta) {
    for (int i = 0; i < arg_values_->length(); ++i) {
        KLCTop* value = argumentDefaultAt(i);
        if (!value) continue;
        KLCTop* resolved = value->resolveInContext(meta);
        if (resolved != value) {
            // The barrier announces the new reference to the collector, and must accompany the
            // direct store into the vector.
            zs_barrier(arg_values_, resolved);
            arg_values_->_replaceElementAtIndex(i, resolved);
        }
    }
}

KLCTop* KLCMethod::resolveInContext(KLCMeta* meta) {
    resolveIdentifiers(meta);
    return this;
}

void KLCMethod::description(ZSObject* stream) {
    KLCTop::description(stream);
    formac(stream, " %@", method_description(this, false));
}

// Both forms are abstract: a subclass whose methods are invoked has to supply them.
ZSObject* KLCMethod::resultOfInvocation(KLCTop*) { KLC_ABSTRACT(); }
ZSObject* KLCMethod::resultOfInvocation(KLCTop*, KLCTop*) { KLC_ABSTRACT(); }

// Every reference field of the class has to be marked here. A field added without its line could
// lose its object to the collector while the method still points to it.
void KLCMethod::gcReference() {
    extension_.mark();
    return_type_.mark();
    arguments_.mark();
    arg_values_.mark();
    out_args_.mark();
    name_elements_.mark();
    internal_name_.mark();
    the_selector_.mark();
    output_name_.mark();
    Super::gcReference();
}

// --- KLCSelector -----------------------------------------------------------------

KLCSelector* klc_selector(VNKSelector* selector) {
    return selector ? selector->semanticsAs<KLCSelector>() : nullptr;
}

KLCSelector* KLCSelector::initWithStructure(VNKSelector* selector) {
    initWithType(basic_types[KLC_SELECTOR]);
    structure_.set(this, selector);
    return this;
}

// The flag lets the extern line and the usage note happen once per node, however often a
// declaration is requested.
void KLCSelector::compileDeclaration() {
    if (declarationOutputp()) return;
    setDeclarationOutputP(true);
    klc_emit("extern struct pymd_selector %@;\n", structure_->outputDefinitionName());
    structure_->noteUsage();
}

KLCTop* KLCSelector::precompile() {
    // The extern declaration has to come out before any code that uses the text from result(),
    // which takes the address of that struct.
    compileDeclaration();
    if (!type_) setType(basic_types[KLC_SELECTOR]);
    return KLCExpr::precompile();
}

// For a definition named S this gives "&S", the same name that compileDeclaration declares.
ZSObject* KLCSelector::result() { return vnk_format("&%@", structure_->outputDefinitionName()); }

void KLCSelector::gcReference() {
    structure_.mark();
    Super::gcReference();
}

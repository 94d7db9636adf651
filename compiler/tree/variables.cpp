/*
 * Builds the named values of a program and writes them as C text: names, declarations, reads and
 * stores. Creation goes through static makers that allocate an object and hand it to an init
 * method. Later the precompile step has the current method declare the pointers an access relies
 * on, and only then do references and assignments print text that uses them. Plain variables,
 * locals and arguments share one path in which a store is the reference, an equals sign and the
 * value; subclasses mostly change what the reference looks like. Constants give way to their value
 * on elaboration, while aliases forward reads and stores to the variable they hold, with casts
 * where types differ.
 */
#include "compiler/tree/variables.h"

#include "compiler/tree/construction.h"
#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/literals.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/types.h"
#include "foundation/ZSString.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCVariable);
ZS_DEFINE_CLASS(KLCArgument);
ZS_DEFINE_CLASS(KLCLocalVar);
ZS_DEFINE_CLASS(KLCRefVar);
ZS_DEFINE_CLASS(KLCObjectVar);
ZS_DEFINE_CLASS(KLCConstant);
ZS_DEFINE_CLASS(KLCAlias);
ZS_DEFINE_CLASS(KLCAliasAlias);

// --- KLCVariable ---------------------------------------------------------------

ZSString* KLCVariable::temporaryName() { return vnk_format("_%d_", temporary_counter++); }

KLCVariable* KLCVariable::variableWithName(ZSString* name, KLCType* type) {
    return gcAlloc<KLCVariable>()->initWithName(name, type);
}

// The name takes the next number of the counter that arguments, locals and references also draw
// on, so with the counter at 7 this one is _7_ and the next temporary of any kind is _8_.
KLCVariable* KLCVariable::temporaryVariableWithType(KLCType* type) {
    return variableWithName(temporaryName(), type);
}

KLCVariable* KLCVariable::initWithName(ZSString* name, KLCType* type) {
    initWithType(type);
    name_.set(this, name);
    return this;
}

ZSString* KLCVariable::outputName() { return vnk_c_variable_name(name_); }

// Writes no semicolon or line end, so the caller decides what follows the declaration.
ZSObject* KLCVariable::outputDeclaration(ZSObject* stream) {
    klc_write(stream, "%@ %@", type_->outputTypeName(), outputName());
    return stream;
}

void KLCVariable::compileAssignment(KLCTop* value) {
    // Tuples are assigned element by element.
    if (type_ && type_->asTypeTuple()) VNK_CONSISTENCY_FAILURE();
    // The left side comes from the virtual outputReference, so subclasses that override it get a
    // correct store without their own method.
    klc_emit("%@%@ = %@;", nlPlain(), outputReference(), value->result());
}

void KLCVariable::compileAddressListWithFirst(ZSObject* first, ZSObject*) {
    klc_emit("%@&%@", first, outputReference());
}

// The answer says only whether the type is the dynamic type. A duplicate name is reported together
// with the place of the earlier argument, but does not change the answer. An object-typed argument
// also marks the method as having stack references.
bool KLCVariable::checkProperArgument(KLCMethod* method) {
    bool dynamic = type_ == dynamic_type;
    if (type_ && type_->isObjectType()) method->setHaveStackReferences();
    if (KLCTop* previous = method->argumentNamed(name_)) {
        error_at(this, "redeclaration of `%@'", name_.get());
        note_at(previous, "previous declaration was here");
    }
    return dynamic;
}

void KLCVariable::description(ZSObject* stream) {
    KLCExpr::description(stream);
    formac(stream, " name=%# type=%@", name_.get(), type_description(type_));
}

void KLCVariable::gcReference() {
    name_.mark();
    Super::gcReference();
}

// --- Arguments, locals, references -------------------------------------------------

KLCArgument* KLCArgument::variableWithName(ZSString* name, KLCType* type, int number) {
    KLCArgument* argument = gcAlloc<KLCArgument>();
    argument->initWithName(name, type);
    argument->number = number;
    return argument;
}

KLCArgument* KLCArgument::temporaryVariableWithType(KLCType* type, int number) {
    return variableWithName(temporaryName(), type, number);
}

// Finds the argument of the given method by position, not by name, so the two methods may name it
// differently. Without an argument at that number the original stands in.
KLCTop* KLCArgument::conditionCopyFor(KLCMethod* method) {
    KLCTop* copy = method->argumentNumbered(number);
    return copy ? copy : this;
}

// Named return values become locals of the method body, declared by the
// method's own code (the declaration helpers are the front end's).
void KLCArgument::declareReturnArguments(int) {}

KLCLocalVar* KLCLocalVar::localWithName(ZSString* name, KLCType* type) {
    KLCLocalVar* local = gcAlloc<KLCLocalVar>();
    local->initWithName(name, type);
    return local;
}

KLCLocalVar* KLCLocalVar::temporaryLocalWithType(KLCType* type) {
    return localWithName(temporaryName(), type);
}

KLCRefVar* KLCRefVar::temporaryRefWithType(KLCType* type) {
    KLCRefVar* ref = gcAlloc<KLCRefVar>();
    ref->initWithName(temporaryName(), type);
    return ref;
}

// With type int and name _7_ this declares "int *_7_", and outputReference gives "*_7_". The
// inherited store therefore writes through the pointer, and the inherited address list passes
// "&*_7_", which is the pointer itself.
ZSObject* KLCRefVar::outputDeclaration(ZSObject* stream) {
    klc_write(stream, "%@ *%@", type_->outputTypeName(), outputName());
    return stream;
}

ZSObject* KLCRefVar::outputReference() { return vnk_format("*%@", outputName()); }

// --- KLCObjectVar --------------------------------------------------------------

KLCObjectVar* KLCObjectVar::variableWithExtension(KLCExtension* ext, ZSString* name, KLCType* type,
                                                  uint32_t qualifiers) {
    return gcAlloc<KLCObjectVar>()->initWithExtension(ext, name, type, qualifiers);
}

KLCObjectVar* KLCObjectVar::initWithExtension(KLCExtension* ext, ZSString* name, KLCType* type,
                                              uint32_t qualifiers) {
    initWithName(name, type);
    ext_.set(this, ext);
    // Without any protection bit the variable becomes protected; an explicit protection is kept,
    // as are the other qualifiers.
    if (!(qualifiers & KLC_PROTECTION)) qualifiers |= KLC_PROTECTED;
    setQualifiers(qualifiers);
    return this;
}

// A static variable gets the extension's output name in front, for instance Foo_count, as it is a
// C name outside any struct. An instance variable is a struct member and needs no prefix.
ZSString* KLCObjectVar::outputName() {
    if (!staticp()) return vnk_c_variable_name(name_);
    ZSString* n = vnk_c_identifier(name_);
    return vnk_format("%@_%@", ext_->outputName(), n);
}

// Three forms, for count in Foo: an instance variable reads "_ep_Foo->count", a thread-local
// static "*(int *) (_th_locals + _zso_Foo_count)", and other statics the bare "Foo_count".
ZSObject* KLCObjectVar::outputReference() {
    if (!staticp()) return vnk_format("_ep_%@->%@", ext_->outputName(), outputName());
    if (th_local)
        return vnk_format("*(%@ *) (_th_locals + _zso_%@)", type_->outputTypeName(), outputName());
    return outputName();
}

ZSObject* KLCObjectVar::outputDeclaration(ZSObject* stream) {
    klc_write(stream, "%@ %@", type_->outputTypeName(), vnk_c_variable_name(name_));
    return stream;
}

// Statics only, since an instance variable is declared inside its struct. For a thread-local one
// the extern is the int offset, not the variable.
void KLCObjectVar::compileDeclaration() {
    if (!staticp()) VNK_CONSISTENCY_FAILURE();
    if (th_local)
        klc_emit("extern int _zso_%@;\n", outputName());
    else
        klc_emit("extern %@ %@;\n", type_->outputTypeName(), outputName());
}

// Has the method declare what outputReference will name: the extension pointer for an instance
// variable, the thread-local base for a thread-local one. Outside a method neither is requested.
KLCTop* KLCObjectVar::precompile() {
    ext_->compileDeclareExtensionIdentityName();
    ext_->meta()->precompile();
    if (current_method && !staticp()) current_method->declareExtensionPointer(ext_);
    if (th_local && current_method) current_method->setNeedLocalPointer();
    return KLCExpr::precompile();
}

// Static variables, non-object types and the atomic_gc mode take the plain store. Any other store
// passes the owning object along with the value, so the owner must be the object that really
// contains the field.
void KLCObjectVar::compileAssignment(KLCTop* value) {
    if (atomic_gc || !type_->isObjectType() || staticp()) {
        KLCVariable::compileAssignment(value);
        return;
    }
    // A class-side variable stored from an instance method belongs to the
    // class object, reached through the object header (which every object
    // has, with state or without).
    bool classObject = output_meta && !output_meta->classp() && ext_->structure()->meta()->classp();
    ZSObject* owner = classObject ? vnk_format("((kal_object) %s)->%s", "self", "isa")
                                  : ZSString::stringWithCString("self");
    klc_emit("%@%@ = %s (%@, %@);", nl(), outputReference(), "pym_assign_object_var", owner,
             value->result());
}

// The type is first seen from the class being written, so self-relative types come out as actual
// ones. The stateless check applies to instance-side variables only, and the entry is written even
// after its error.
void KLCObjectVar::dumpInfo(ZSObject* stream) {
    KLCType* seen = type_->actualSelf(klc_meta(output_meta));
    if (staticp()) {
        klc_write(stream, "\n  (%# %@ (%s%#))", name_.get(), seen->typeInfo(),
                  th_local ? "local " : "static ", outputName());
        return;
    }
    VNKMeta* meta = ext_->structure()->meta();
    if (!meta->classp() && meta != vnk_state_instance && !vnk_state_instance->isProperSub(meta))
        error_at(this, "instance variable `%@' in stateless %@", name_.get(),
                 vnk_meta_description(meta));
    klc_write(stream, "\n  (%# %@)", name_.get(), seen->typeInfo());
}

void KLCObjectVar::gcReference() {
    ext_.mark();
    Super::gcReference();
}

// --- Constants and aliases -------------------------------------------------------

KLCConstant* KLCConstant::constantWithExtension(KLCExtension* ext, ZSString* name, KLCTop* value) {
    return gcAlloc<KLCConstant>()->initWithExtension(ext, name, value);
}

// No type is set here; it stays null until the first resolveWithExpected takes it from the value.
KLCConstant* KLCConstant::initWithExtension(KLCExtension* ext, ZSString* name, KLCTop* value) {
    init();
    ext_.set(this, ext);
    name_.set(this, name);
    value_.set(this, value);
    return this;
}

// The resolved value replaces the stored one, so an identifier gives way to what it names; the
// constant itself stays in the tree.
KLCTop* KLCConstant::resolveInContext(KLCMeta* meta) {
    if (value_) value_.set(this, value_->resolveInContext(meta));
    return this;
}

ZSCons* KLCConstant::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                         const int* path, int index) {
    if (!type_ && value_) {
        // Resolved without an expected type, so the constant's type does not depend on which use
        // comes first. The result is kept, and later uses skip this step.
        resolve_expression_type(value_, nullptr, nullptr, context);
        setType(value_->type());
    }
    return KLCExpr::resolveWithExpected(expected, cast, context, path, index);
}

KLCTop* KLCConstant::elaborate() { return value_->elaborate(); }

// Only number constants get an entry. A long is written by its output value, other numbers by
// their literal.
void KLCConstant::dumpInfo(ZSObject* stream) {
    if (KLCNumberCST* number = value_ ? value_->asNumberCST() : nullptr)
        klc_write(stream, "\n  (%# %#)", name_.get(),
                  number->type() == basic_types[KLC_LONG] ? number->outputValue()
                                                          : number->literal());
}

void KLCConstant::gcReference() {
    ext_.mark();
    name_.mark();
    value_.mark();
    Super::gcReference();
}

// The variable goes into the value slot. Setting the type here keeps the inherited resolution from
// replacing it with the variable's own.
KLCAlias* KLCAlias::aliasWithExtension(KLCExtension* ext, ZSString* name, KLCTop* variable,
                                       KLCType* type, uint32_t qualifiers) {
    KLCAlias* alias = gcAlloc<KLCAlias>();
    alias->initWithExtension(ext, name, variable);
    alias->setQualifiers(qualifiers);
    alias->setType(type);
    return alias;
}

// The variable goes first so that its extension pointer gets declared. Its answer is dropped and
// the alias stays in place, keeping its own type.
KLCTop* KLCAlias::precompile() {
    value_->precompile();
    KLCExpr::precompile();
    return this;
}

// A value of the alias type stored into the variable: cast to the
// variable's type where the two differ in class, as its C type is that of
// its own class.
void KLCAlias::compileAssignment(KLCTop* value) {
    ZSLocal<KLCTop> stored(cast_if_needed(value, value_->type()));
    value_->compileAssignment(stored);
}

// The variable read under the alias type: cast where the two differ in
// class, so that a sub's narrower alias gives a value of its own type.
KLCTop* KLCAlias::elaborate() { return cast_if_needed(value_, type_)->elaborate(); }

// Holds no variable, only what the declaration gave; unlike instance variables, the qualifiers get
// no default protection.
KLCAliasAlias* KLCAliasAlias::aliasWithExtension(KLCExtension* ext, ZSString* name, KLCType* type,
                                                 uint32_t qualifiers) {
    KLCAliasAlias* alias = gcAlloc<KLCAliasAlias>();
    alias->initWithType(type);
    alias->ext_.set(alias, ext);
    alias->name_.set(alias, name);
    alias->setQualifiers(qualifiers);
    return alias;
}

// Marks its own references, then leaves the inherited ones to Super; a new reference field needs
// its own mark here.
void KLCAliasAlias::gcReference() {
    ext_.mark();
    name_.mark();
    Super::gcReference();
}

// Named values: arguments, locals, temporaries, by-reference out-arguments,
// instance and static variables of extensions (thread-local ones through
// their offset variables), named constants and aliases, with their C
// declarations, references and stores.
#pragma once

#include "compiler/tree/node.h"

class KLCVariable : public KLCExpr {
    ZS_CLASS(KLCVariable, KLCExpr)
public:
    ZSRef<ZSString> name_;

    static KLCVariable* variableWithName(ZSString* name, KLCType* type);
    // A new temporary "_%d_" with the next number.
    static KLCVariable* temporaryVariableWithType(KLCType* type);
    KLCVariable* initWithName(ZSString* name, KLCType* type);

    KLCVariable* asVariable() override { return this; }
    ZSString* variableName() const { return name_; }
    virtual bool argumentp() { return false; }
    virtual bool residesInRefStruct() { return false; }
    KLCTop* lhsInvalid() override { return nullptr; }
    // The name as a C identifier.
    virtual ZSString* outputName();
    ZSObject* outputReference() override { return outputName(); }
    ZSObject* result() override { return outputReference(); }
    // "TYPE NAME" on the stream; answers the stream.
    ZSObject* outputDeclaration(ZSObject* stream) override;
    void compileAssignment(KLCTop* value) override;
    void compileAddressListWithFirst(ZSObject* first, ZSObject* separator);
    bool checkProperArgument(KLCMethod* method) override;
    virtual KLCTop* argumentNumbered(int) { return nullptr; }
    void description(ZSObject* stream) override;
    void gcReference() override;

protected:
    static ZSString* temporaryName();
};

class KLCArgument final : public KLCVariable {
    ZS_CLASS(KLCArgument, KLCVariable)
public:
    int number = 0;

    static KLCArgument* variableWithName(ZSString* name, KLCType* type, int number);
    static KLCArgument* temporaryVariableWithType(KLCType* type, int number);
    KLCArgument* asArgument() override { return this; }
    bool argumentp() override { return true; }
    int argumentNumber() const { return number; }
    void setArgumentNumber(int n) { number = n; }
    KLCTop* argumentNumbered(int n) override { return n == number ? this : nullptr; }
    KLCTop* conditionCopyFor(KLCMethod* method) override;
    void declareReturnArguments(int n) override;
};

class KLCLocalVar final : public KLCVariable {
    ZS_CLASS(KLCLocalVar, KLCVariable)
public:
    // Declared with the value 0 (an old value, captured only when the
    // postcondition switch is set on entry, may be read when it is set later).
    unsigned starts_zero : 1 = 0;

    static KLCLocalVar* localWithName(ZSString* name, KLCType* type);
    static KLCLocalVar* temporaryLocalWithType(KLCType* type);
    bool startsZero() const { return starts_zero; }
    void setStartsZero() { starts_zero = 1; }
};

// The out-argument of a tuple result: a pointer to the caller's variable.
class KLCRefVar final : public KLCVariable {
    ZS_CLASS(KLCRefVar, KLCVariable)
public:
    static KLCRefVar* temporaryRefWithType(KLCType* type);
    ZSObject* outputDeclaration(ZSObject* stream) override;
    ZSObject* outputReference() override;
};

// An instance variable of an extension, or with the static qualifier a
// static variable of the class (thread-local on request).
class KLCObjectVar final : public KLCVariable {
    ZS_CLASS(KLCObjectVar, KLCVariable)
public:
    ZSRef<KLCExtension> ext_;
    unsigned th_local : 1 = 0;

    static KLCObjectVar* variableWithExtension(KLCExtension* ext, ZSString* name, KLCType* type,
                                               uint32_t qualifiers);
    KLCObjectVar* initWithExtension(KLCExtension* ext, ZSString* name, KLCType* type,
                                    uint32_t qualifiers);
    KLCObjectVar* asObjectVar() override { return this; }
    KLCExtension* extension() override { return ext_; }
    bool isThreadLocal() const { return th_local; }
    void setIsThreadLocal() { th_local = 1; }
    ZSString* outputName() override;
    ZSObject* outputReference() override;
    ZSObject* outputDeclaration(ZSObject* stream) override;
    void compileDeclaration() override;
    KLCTop* precompile() override;
    void compileAssignment(KLCTop* value) override;
    void dumpInfo(ZSObject* stream) override;
    void gcReference() override;
};

class KLCConstant : public KLCExpr {
    ZS_CLASS(KLCConstant, KLCExpr)
public:
    ZSRef<KLCExtension> ext_;
    ZSRef<ZSString> name_;
    ZSRef<KLCTop> value_;

    static KLCConstant* constantWithExtension(KLCExtension* ext, ZSString* name, KLCTop* value);
    KLCConstant* initWithExtension(KLCExtension* ext, ZSString* name, KLCTop* value);
    KLCConstant* asConstant() override { return this; }
    KLCExtension* extension() override { return ext_; }
    ZSString* name() const { return name_; }
    KLCTop* value() override { return value_; }
    KLCTop* resolveInContext(KLCMeta* meta) override;
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* elaborate() override;
    void dumpInfo(ZSObject* stream) override;
    void gcReference() override;
};

// A second name of a variable under a narrower type.
class KLCAlias final : public KLCConstant {
    ZS_CLASS(KLCAlias, KLCConstant)
public:
    static KLCAlias* aliasWithExtension(KLCExtension* ext, ZSString* name, KLCTop* variable,
                                        KLCType* type, uint32_t qualifiers);
    KLCTop* lhsInvalid() override { return nullptr; }
    void compileAssignment(KLCTop* value) override;
    void compileAssignmentToTuple(KLCTop* tuple) override {
        value_->compileAssignmentToTuple(tuple);
    }
    ZSObject* result() override { return value_->result(); }
    KLCTop* precompile() override;
    KLCTop* elaborate() override;
};

// An alias declaration waiting for its variable.
class KLCAliasAlias final : public KLCExpr {
    ZS_CLASS(KLCAliasAlias, KLCExpr)
public:
    ZSRef<KLCExtension> ext_;
    ZSRef<ZSString> name_;

    static KLCAliasAlias* aliasWithExtension(KLCExtension* ext, ZSString* name, KLCType* type,
                                             uint32_t qualifiers);
    KLCExtension* extension() override { return ext_; }
    ZSString* name() const { return name_; }
    void gcReference() override;
};

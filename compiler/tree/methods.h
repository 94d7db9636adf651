// Methods written in the language: named return values, conditions, the
// bookkeeping of their C function, the C function itself, the dispatch code
// of their invocations, and the contract tests around their bodies.
#pragma once

#include "compiler/tree/signatures.h"

class ZSSet;
class KLCCompound;
class KLCLabel;
class KLCTuple;

class KLCCustomMethod final : public KLCMethod {
    ZS_CLASS(KLCCustomMethod, KLCMethod)
public:
    ZSRef<ZSObject> foreign_;
    ZSRef<KLCCompound> body_;
    ZSRef<KLCTop> precondition_;
    ZSRef<KLCTop> postcondition_;
    ZSRef<ZSVector> declared_extension_pointers_;
    ZSRef<ZSVector> referencing_args_;
    ZSRef<KLCTop> return_value_;
    ZSRef<KLCTuple> return_vars_;
    int first_return_arg = 0;
    // The return values were given names.
    unsigned named_returns : 1 = 0;
    ZSRef<KLCLabel> return_label_;
    unsigned stack_protected : 1 = 0;
    unsigned uses_thread_locals : 1 = 0;

    static KLCCustomMethod* methodWithExtension(KLCExtension* extension, ZSString* name,
                                                KLCType* returnType, bool flat = false);
    static KLCCustomMethod* methodWithExtension(KLCExtension* extension, ZSCons* nameTypes,
                                                KLCType* returnType, bool flat = false);

    KLCTop* argumentNamed(ZSString* name) override;
    KLCTop* argumentNumbered(int number) override;
    KLCTop* searchVariableNamed(ZSString* name) override;
    // The names (null entries for unnamed values), or null.
    void setReturnVariables(ZSVector* names);
    KLCTuple* returnVariables() const { return return_vars_; }
    void lendNamesTo(KLCMethod* declaration) override;
    KLCTop* returnValue() const { return return_value_; }
    void setReturnValue(KLCTop* value);
    void setBody(KLCCompound* body);
    KLCCompound* body() const { return body_; }
    ZSObject* foreign() const { return foreign_; }
    void setForeign(ZSObject* f) { foreign_.set(this, f); }
    KLCTop* precondition() override { return precondition_; }
    void setPrecondition(KLCTop* c) { precondition_.set(this, c); }
    KLCTop* postcondition() override { return postcondition_; }
    void setPostcondition(KLCTop* c) { postcondition_.set(this, c); }
    bool haveReturnStatement() const { return return_label_; }
    KLCLabel* setHaveReturnStatement();
    void setBreakValue(KLCTop* value);
    void setNeedLocalPointer() override { uses_thread_locals = 1; }
    void setHaveStackReferences() override {}
    bool volatileArguments() override;
    void declareExtensionPointer(KLCExtension* extension) override;
    void compileExtensionPointerDefinitions();
    ZSVector* collectPreconditions();
    ZSVector* collectPostconditions();
    void resolveIdentifiers(KLCMeta* meta) override;
    KLCCustomMethod* precompile() override;
    void compile() override;

    ZSObject* resultOfInvocation(KLCTop* invocation) override;
    ZSObject* resultOfInvocation(KLCTop* invocation, KLCTop* tuple) override;
    ZSObject* outputCast(ZSObject* prefix, KLCTop* invocation);
    void gcReference() override;

private:
    ZSMutableString* outputStartOfInvocation(KLCTop* invocation);
};

// The contract tests at the start and the end of a method body.
void emit_contract_prologue(KLCCustomMethod* method);
void emit_contract_epilogue(KLCCustomMethod* method);
// The temporary that holds the expression's value on entry to the method.
KLCTop* capture_old_value(KLCTop* expr);
// Forgets the contract state (between runs and tests).
void klc_reset_contracts();

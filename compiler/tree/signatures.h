// Method signatures: name parts, arguments with their defaults, the return
// type and the out-arguments of a tuple result, the selector mangled from
// them and the C prototype; the predicates that lookups and overload
// resolution compare methods and invocations with. Also the selector
// literal.
#pragma once

#include "compiler/tree/node.h"

class VNKSelector;
class KLCRefVar;

class KLCMethod : public KLCTop {
    ZS_CLASS(KLCMethod, KLCTop)
public:
    ZSRef<KLCExtension> extension_;
    ZSRef<KLCType> return_type_;
    ZSRef<ZSVector> arguments_;
    ZSRef<ZSVector> arg_values_;
    int num_fixed_arguments = 0;
    ZSRef<ZSVector> out_args_;
    ZSRef<ZSVector> name_elements_;
    ZSRef<ZSString> internal_name_;
    ZSRef<VNKSelector> the_selector_;
    ZSRef<ZSString> output_name_;
    unsigned dynamic_typing : 1 = 0;
    unsigned flat : 1 = 0;

    static KLCMethod* methodWithExtension(KLCExtension* extension, ZSString* name,
                                          KLCType* returnType, bool flat);
    // Items: a list of (name part . (argument . default or null)).
    static KLCMethod* methodWithExtension(KLCExtension* extension, ZSCons* nameTypes,
                                          KLCType* returnType, bool flat);
    KLCMethod* initWithExtension(KLCExtension* extension, KLCType* returnType, bool flat);
    KLCMethod* initWithExtension(KLCExtension* extension, ZSString* name, KLCType* returnType,
                                 bool flat);
    KLCMethod* initWithExtension(KLCExtension* extension, ZSCons* nameTypes, KLCType* returnType,
                                 bool flat);

    KLCMethod* asMethod() override { return this; }
    KLCExtension* extension() override { return extension_; }
    KLCType* returnType() const { return return_type_; }
    ZSVector* arguments() const { return arguments_; }
    ZSVector* outArguments() const { return out_args_; }
    ZSString* methodName() const { return internal_name_; }
    ZSVector* nameParts() const { return name_elements_; }
    ZSString* firstNamePart() const;
    int implicitArguments() const { return flat ? 0 : 2; }
    int numExplicitArguments() const;
    bool dynamicTyped() const { return dynamic_typing; }
    virtual bool builtinp() { return false; }
    KLCTop* argumentDefaultAt(int index) const;
    KLCTop* argumentAt(int index) const;
    virtual KLCTop* argumentNamed(ZSString* name);
    virtual KLCTop* searchVariableNamed(ZSString* name) { return argumentNamed(name); }
    virtual KLCTop* argumentNumbered(int number);
    // Whether the variable is an argument from the first dynamic one on: the
    // C function takes those in its variable part ("..."), under no name.
    bool variadicArgument(KLCTop* variable) const;

    // The selector of a method, or of an invocation of it (the invocation's
    // own type and the types of its arguments in place of dynamic ones).
    static VNKSelector* selectorForMethod(KLCMethod* method, KLCTop* invocation, bool used);
    VNKSelector* selector();
    virtual ZSString* outputName();

    bool namePartsMatch(ZSVector* parts);
    bool fitsInvocationNumArguments(int n);
    bool argumentsTypeMatch(ZSVector* arguments);
    bool typesMatch(KLCMethod* method);
    bool identical(KLCMethod* method, KLCMeta* context);
    bool allowedRedeclaration(KLCMethod* method, bool inSubclass);
    KLCType* typeForArgumentAtIndex(int start, KLCMeta* context, ZSString* part);
    ZSVector* argumentsForNameParts(ZSVector* parts, ZSVector* arguments);

    void addOutArgsFrom(KLCType* tuple, bool skip);
    void assignOutArgsFrom(KLCTop* tuple);

    void compileDeclarationTypes();
    // The prototype of the method's C function.
    void compileDeclaration() override;
    void dumpInfo(ZSObject* stream) override;

    KLCMethod* precompile() override;
    KLCTop* resolveInContext(KLCMeta* meta) override;
    virtual void resolveIdentifiers(KLCMeta* meta);
    void description(ZSObject* stream) override;

    // What a method with a body adds: its stack references, the extension
    // pointers and thread data its body needs, its contract.
    virtual void setHaveStackReferences() {}
    virtual void warnDifferingArguments(KLCMethod*) {}
    // A definition whose declaration answers for it gives the declaration
    // its own names: its body is read with them.
    virtual void lendNamesTo(KLCMethod* declaration);
    virtual void declareExtensionPointer(KLCExtension*) {}
    virtual void setNeedLocalPointer() {}
    virtual KLCTop* precondition() { return nullptr; }
    virtual KLCTop* postcondition() { return nullptr; }
    // Whether the C function's arguments are volatile (a catch in the body
    // may return through setjmp after the body changed them).
    virtual bool volatileArguments() { return false; }
    // The C expression of an invocation of the method.
    virtual ZSObject* resultOfInvocation(KLCTop* invocation);
    virtual ZSObject* resultOfInvocation(KLCTop* invocation, KLCTop* tuple);

    void gcReference() override;

private:
    void assignOutArgs(KLCTop* tuple, int* next, bool* skip);
};

// A selector literal; the companion of the library's selectors.
class KLCSelector final : public KLCExpr {
    ZS_CLASS(KLCSelector, KLCExpr)
public:
    ZSRef<VNKSelector> structure_;

    KLCSelector* initWithStructure(VNKSelector* selector);
    VNKSelector* structure() const { return structure_; }
    // The extern of the selector's definition, once; marks it used.
    void compileDeclaration() override;
    KLCTop* precompile() override;
    ZSObject* result() override;
    void gcReference() override;
};

// The companion of a library selector.
KLCSelector* klc_selector(VNKSelector* selector);

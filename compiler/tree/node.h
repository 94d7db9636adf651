// The root of the compiler's tree: every node's location, qualifier bits and
// flags, the default of every pass operation and of every type operation,
// the prefix of generated C statements; the expression base and the single
// error expression.
#pragma once

#include <cstdint>

#include "compiler/tree/context.h"
#include "foundation/ZSObject.h"
#include "foundation/ZSString.h"
#include "unitinfo/diagnostics.h"

class KLCType;
class KLCEntity;
class KLCBasic;
class KLCTypeTuple;
class KLCIdentifier;
class KLCVariable;
class KLCArgument;
class KLCObjectVar;
class KLCConstant;
class KLCExtension;
class KLCNumberCST;
class KLCSelector;

// Qualifier bits, with the masks of the redo and protection groups.
enum : uint32_t {
    KLC_STATIC = 0x1,
    KLC_DEFERRED = 0x2,
    KLC_REDEFINE = 0x4,
    KLC_REDECLARE = 0x8,
    KLC_REDO = 0xc,
    KLC_PUBLIC = 0x10,
    KLC_PROTECTED = 0x20,
    KLC_PRIVATE = 0x40,
    KLC_PROTECTION = 0x70,
    KLC_DECLARATION_OUTPUT = 0x80,
    KLC_MUTABLE = 0x100,
};

// An operation that a node class must provide and does not: the program's
// broken invariant, reported with this source position and the input's.
#define KLC_ABSTRACT() VNK_CONSISTENCY_FAILURE()

class KLCTop : public ZSObject, public VNKNode {
    ZS_CLASS(KLCTop, ZSObject)
public:
    ZSRef<ZSObject> filename_;
    int line_number = 0;
    uint32_t qualifiers_ = 0;
    int defined_ = 0;
    int declared_ = 0;

    // A new node of class T at the current position.
    template <class T> static T* node() { return static_cast<T*>(gcAlloc<T>()->init()); }

    // --- Location, qualifiers, flags --------------------------------------
    KLCTop* init();
    KLCTop* initWithLine(int line, ZSObject* file);
    ZSObject* filename() override { return filename_; }
    int line() override { return line_number; }
    void setLine(int line) { line_number = line; }
    void refreshLocation();
    KLCTop* getLocationFrom(KLCTop* node);

    uint32_t qualifiers() const { return qualifiers_; }
    void setQualifiers(uint32_t q) { qualifiers_ = q; }
    bool staticp() const { return qualifiers_ & KLC_STATIC; }
    void setStatic(bool on) { setBit(KLC_STATIC, on); }
    bool deferredp() const { return qualifiers_ & KLC_DEFERRED; }
    void setDeferred(bool on) { setBit(KLC_DEFERRED, on); }
    bool declarationOutputp() const { return qualifiers_ & KLC_DECLARATION_OUTPUT; }
    void setDeclarationOutputP(bool on) { setBit(KLC_DECLARATION_OUTPUT, on); }
    uint32_t protection() const { return qualifiers_ & KLC_PROTECTION; }
    void setProtection(uint32_t p) {
        qualifiers_ = (qualifiers_ & ~KLC_PROTECTION) | (p & KLC_PROTECTION);
    }
    uint32_t redo() const { return qualifiers_ & KLC_REDO; }
    void setRedo(uint32_t r) { qualifiers_ = (qualifiers_ & ~KLC_REDO) | (r & KLC_REDO); }
    virtual bool declaredp() { return declared_; }
    void setDeclared(bool on) { declared_ = on ? 1 : 0; }
    virtual bool definedp() { return defined_; }
    void setDefined(bool on) { defined_ = on ? 1 : 0; }
    virtual bool constantp() { return false; }
    // 0 for the node itself, 1 for any other.
    int compare(ZSObject* other) override { return other == this ? 0 : 1; }

    // --- Type tests: the node as that kind, or null -----------------------
    virtual KLCType* asType() { return nullptr; }
    virtual KLCEntity* asEntity() { return nullptr; }
    virtual KLCBasic* asBasic() { return nullptr; }
    virtual KLCMeta* asMeta() { return nullptr; }
    virtual KLCTypeTuple* asTypeTuple() { return nullptr; }
    virtual KLCIdentifier* asIdentifier() { return nullptr; }
    virtual KLCExpr* asExpr() { return nullptr; }
    virtual KLCVariable* asVariable() { return nullptr; }
    virtual KLCArgument* asArgument() { return nullptr; }
    virtual KLCObjectVar* asObjectVar() { return nullptr; }
    virtual KLCConstant* asConstant() { return nullptr; }
    virtual KLCNumberCST* asNumberCST() { return nullptr; }
    virtual KLCMethod* asMethod() { return nullptr; }
    virtual KLCExtension* asExtension() { return nullptr; }
    bool isError() const;

    // --- The pass protocol -------------------------------------------------
    // Typing: the list of types the node can have among the expected ones
    // (null: none), the cast type or null, the class context, the index
    // path into expected tuple types and the index there (-1 at the top).
    virtual ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                        const int* path, int index);
    virtual KLCTop* resolveInContext(KLCMeta*) { return this; }
    virtual KLCTop* elaborate() { return this; }
    virtual KLCTop* precompile() { return this; }
    virtual void compile() {}
    virtual void compileStatement() { compile(); }
    // The C expression of the node's value, printed with "%@".
    virtual ZSObject* result();
    virtual ZSObject* outputReference();
    virtual bool checkProperArgument(KLCMethod* method);
    // A variable's C declaration ("TYPE NAME") on the stream; answers it.
    virtual ZSObject* outputDeclaration(ZSObject* stream);
    // Null when the node can be assigned to.
    virtual KLCTop* lhsInvalid() { return this; }
    virtual void compileAssignment(KLCTop* value);
    virtual void compileAssignmentToTuple(KLCTop* tuple);
    virtual void dumpInfo(ZSObject* stream);
    virtual KLCType* type() { return nullptr; }
    virtual KLCTop* value() { return this; }
    virtual bool isTuple() { return false; }
    virtual int flatElementCount() { return 1; }
    virtual KLCTop* tupleSingleElement() { return this; }
    virtual KLCTop* oldsEliminated() { return this; }
    virtual KLCTop* conditionCopyFor(KLCMethod*) { return this; }
    virtual void declareReturnArguments(int) {}
    // An invocation's explicit arguments in order, its chosen method (null
    // for anything that is not an invocation).
    virtual ZSVector* invocationArguments() { return nullptr; }
    // The elements of a tuple expression in order (null for anything else).
    virtual ZSVector* tupleElements() { return nullptr; }
    virtual KLCMethod* invocationMethod() { return nullptr; }
    // The extension that declares the node (methods, variables, constants).
    virtual KLCExtension* extension() { return nullptr; }

    // --- The type protocol (answers of a plain type) -----------------------
    virtual ZSString* typeName();
    virtual ZSString* outputTypeName();
    virtual ZSString* frobnicatedName();
    virtual ZSString* flatFrobnicatedName() { return frobnicatedName(); }
    virtual ZSString* outputTypeEncoding() { return nullptr; }
    virtual ZSString* outputCastName() { return outputTypeName(); }
    virtual ZSString* typeInfo();
    virtual bool matches(KLCType*) { return false; }
    // What it costs to use a value of the given type where the receiver is
    // wanted: -1 impossible, 0 free, else a small positive cost.
    virtual int matchesConvertibly(KLCType* type);
    virtual KLCType* matchesExactly(KLCType* type);
    virtual KLCType* matchesExactlyMeta(KLCMeta*) { return nullptr; }
    virtual bool validCastTo(KLCType* type);
    virtual bool allowedTypeForArgumentRedeclaration(KLCType*, bool) { return false; }
    // equal: of types (the root's equal: stays identity for collections).
    virtual KLCType* equalType(KLCType* type);
    virtual KLCType* equalTypeTuple(KLCTypeTuple* tuple);
    virtual bool isObjectType() { return false; }
    virtual bool isFullyDefinedType() { return true; }
    virtual int elementCount() { return 1; }
    virtual int minimumAlignment() { return 0; }
    virtual KLCTop* tupleFirstFlatElement() { return this; }
    virtual KLCType* typeAt(int depth, const int* path);
    virtual KLCTop* actualSelf(KLCMeta*) { return this; }
    virtual KLCTop* actualSelfNonPosing(KLCMeta*) { return this; }
    virtual void compileDeclaration() {}
    virtual KLCType* itsClass();
    virtual KLCType* instance();

    // --- Printing and the C statement prefix -------------------------------
    // " FILE:LINE" and what subclasses add.
    virtual void description(ZSObject* stream);
    // "(CLASS ADDRESS description)".
    void print(ZSObject* stream, bool quoted) override;
    // The prefix of a generated statement: a line directive brought up to
    // date, or with -freadable-c a newline and the indentation.
    ZSObject* nl();
    // nl with -freadable-c, otherwise a blank that never moves the line.
    ZSObject* nlPlain();
    void outputLineDirective();

    void gcReference() override;

private:
    void setBit(uint32_t bit, bool on) {
        qualifiers_ = on ? qualifiers_ | bit : qualifiers_ & ~bit;
    }
};

// Line-prefix state: the file and line of the C output, the indentation
// strings by level; reset by tests and between runs of the driver.
void klc_reset_line_prefix();

class KLCExpr : public KLCTop {
    ZS_CLASS(KLCExpr, KLCTop)
public:
    ZSRef<KLCType> type_;

    static KLCExpr* exprWithType(KLCType* type);
    KLCExpr* initWithType(KLCType* type);
    KLCExpr* asExpr() override { return this; }
    KLCType* type() override { return type_; }
    void setType(KLCType* type) { type_.set(this, type); }
    int flatElementCount() override;
    KLCTop* precompile() override;
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* lhsInvalid() override;
    void compileAssignment(KLCTop* value) override;
    void compileAssignmentToTuple(KLCTop* tuple) override;
    virtual ZSString* exprName();
    void gcReference() override;
};

// The one error expression: every pass answers it again, or answers its
// input unchanged, so failures need no test downstream.
class KLCError final : public KLCExpr {
    ZS_CLASS(KLCError, KLCExpr)
public:
    static void startUp();
    static KLCError* sharedError() { return shared_error_expression; }
    KLCTop* elaborate() override { return this; }
    ZSObject* result() override { return this; }
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType*, KLCMeta*, const int*, int) override {
        return expected;
    }
    void compile() override;
};

inline bool KLCTop::isError() const { return this == shared_error_expression; }

// Types: the type protocol's plain answers, named types, the 13 basic types,
// the any, any-reference and dynamic types (with the registry of dynamic
// selectors), foreign C types, tuple types, and the identifier that waits to
// be resolved to a variable or constant.
#pragma once

#include "compiler/tree/node.h"

class ZSDictionary;
class VNKSelector;

class KLCType : public KLCTop {
    ZS_CLASS(KLCType, KLCTop)
public:
    KLCType* asType() override { return this; }
    KLCType* tupleSingleElement() override { return this; }
    KLCType* tupleFirstFlatElement() override { return this; }
    KLCType* precompile() override { return this; }
    KLCType* actualSelf(KLCMeta*) override { return this; }
    KLCType* actualSelfNonPosing(KLCMeta*) override { return this; }
};

// A named type.
class KLCEntity : public KLCType {
    ZS_CLASS(KLCEntity, KLCType)
public:
    ZSRef<ZSString> name_;

    KLCEntity* initWithName(ZSString* name);
    KLCEntity* asEntity() override { return this; }
    ZSString* name() const { return name_; }
    ZSString* typeName() override { return name_; }
    ZSString* outputTypeName() override { return name_; }
    // " FILE:LINE NAME".
    void description(ZSObject* stream) override;
    void gcReference() override;
};

// The basic kinds; the last three stand for the class being written ("id"),
// its class side and its instance side.
enum KLCBasicKind : int {
    KLC_VOID,
    KLC_BOOLEAN,
    KLC_BYTE,
    KLC_CHAR,
    KLC_INT,
    KLC_LONG,
    KLC_FLOAT,
    KLC_DOUBLE,
    KLC_POINTER,
    KLC_SELECTOR,
    KLC_ID,
    KLC_CLASS_ID,
    KLC_INSTANCE_ID,
};

class KLCBasic final : public KLCEntity {
    ZS_CLASS(KLCBasic, KLCEntity)
public:
    int kind = 0;

    // Makes the 13 instances into basic_types, each locked.
    static void startUp();
    static KLCBasic* ofKind(int kind) { return basic_types[kind]; }
    // The name of a kind ("void" ... "instance (id)").
    static const char* kindName(int kind);
    KLCBasic* initWithKind(int kind);

    KLCBasic* asBasic() override { return this; }
    int basicKind() const { return kind; }
    bool isObjectKind() const { return kind >= KLC_ID; }
    bool declaredp() override { return true; }
    bool definedp() override { return true; }

    ZSString* outputTypeName() override;
    ZSString* frobnicatedName() override;
    ZSString* flatFrobnicatedName() override;
    ZSString* outputTypeEncoding() override;
    ZSString* typeInfo() override { return name_; }
    bool matches(KLCType* type) override;
    int matchesConvertibly(KLCType* type) override;
    bool validCastTo(KLCType* type) override;
    bool allowedTypeForArgumentRedeclaration(KLCType* type, bool) override { return type == this; }
    bool isObjectType() override { return isObjectKind(); }
    int minimumAlignment() override;
    KLCType* actualSelf(KLCMeta* meta) override;
    KLCType* actualSelfNonPosing(KLCMeta* meta) override { return actualSelf(meta); }
    void compileDeclaration() override;
    KLCType* itsClass() override;
    KLCType* instance() override;
    void description(ZSObject* stream) override;
};

// The placeholder of an open element of a tuple type.
class KLCAnyType final : public KLCType {
    ZS_CLASS(KLCAnyType, KLCType)
public:
    ZSString* typeName() override;
    int matchesConvertibly(KLCType*) override { return 0; }
    bool isFullyDefinedType() override { return false; }
};

// Any object.
class KLCAnyRefType final : public KLCType {
    ZS_CLASS(KLCAnyRefType, KLCType)
public:
    ZSString* typeName() override;
    ZSString* frobnicatedName() override;
    int matchesConvertibly(KLCType* type) override;
    bool isObjectType() override { return true; }
};

// A value whose type is fixed per invocation. The class keeps the dynamic
// selectors with, per invocation, the actual selector chosen for it.
class KLCDynamicType final : public KLCType {
    ZS_CLASS(KLCDynamicType, KLCType)
public:
    static void startUp();
    static void addInvocation(KLCTop* invocation, VNKSelector* dynamicSelector);
    static VNKSelector* selectorForInvocation(KLCTop* invocation, VNKSelector* dynamicSelector);
    // The "(dynamic-selectors" entry of the info file (nothing without any).
    static void dumpRegistry(ZSObject* stream);

    ZSString* typeName() override;
    ZSString* outputTypeName() override;
    ZSString* outputTypeEncoding() override;
    ZSString* frobnicatedName() override;
    bool matches(KLCType* type) override { return type == this; }
    int matchesConvertibly(KLCType*) override { return 0; }
    bool isFullyDefinedType() override { return false; }
    KLCType* typeAt(int, const int*) override { return this; }
    bool allowedTypeForArgumentRedeclaration(KLCType* type, bool) override { return type == this; }
};

// Literal C type text, for compiler-made locals that have no language type.
class KLCForeignType final : public KLCType {
    ZS_CLASS(KLCForeignType, KLCType)
public:
    ZSRef<ZSString> output_;

    static KLCForeignType* foreignTypeWithString(ZSString* text);
    KLCForeignType* initWithString(ZSString* text);
    ZSString* outputTypeName() override { return output_; }
    void gcReference() override;
};

class KLCTypeTuple final : public KLCType {
    ZS_CLASS(KLCTypeTuple, KLCType)
public:
    ZSRef<ZSVector> elements_;

    // The elements of a sequence in order; a null element is the any type.
    static KLCTypeTuple* typeTupleWithSequence(ZSObject* sequence);
    // The types of a tuple expression's elements.
    static KLCTypeTuple* typeTupleWithTuple(KLCTop* tuple);
    static KLCTypeTuple* typeTupleWithElements(std::initializer_list<KLCType*> elements);
    KLCTypeTuple* initWithVector(ZSVector* elements);

    KLCTypeTuple* asTypeTuple() override { return this; }
    ZSVector* elements() const { return elements_; }
    KLCType* elementAt(int i) const;
    int elementCount() override;
    int flatElementCount() override;
    bool isTuple() override { return true; }
    bool isFullyDefinedType() override;
    KLCType* tupleSingleElement() override;
    KLCType* tupleFirstFlatElement() override;
    ZSString* typeName() override;
    ZSString* frobnicatedName() override;
    ZSString* flatFrobnicatedName() override;
    ZSString* outputCastName() override;
    bool matches(KLCType* type) override;
    int matchesConvertibly(KLCType* type) override;
    KLCType* matchesExactly(KLCType* type) override;
    KLCType* equalType(KLCType* type) override;
    KLCType* equalTypeTuple(KLCTypeTuple* tuple) override;
    bool allowedTypeForArgumentRedeclaration(KLCType* type, bool inSubclass) override;
    KLCType* actualSelf(KLCMeta* meta) override;
    KLCType* actualSelfNonPosing(KLCMeta* meta) override;
    KLCType* typeAt(int depth, const int* path) override;
    KLCType* precompile() override;
    void compileDeclaration() override;
    void description(ZSObject* stream) override;
    void gcReference() override;

private:
    KLCType* mapElements(KLCMeta* meta, bool posing);
};

// A name resolved to a variable or constant once all declarations are read.
class KLCIdentifier final : public KLCEntity {
    ZS_CLASS(KLCIdentifier, KLCEntity)
public:
    // Counts the identifier as unresolved (and traces it on request).
    static KLCIdentifier* identifierWithName(ZSString* name);
    KLCIdentifier* asIdentifier() override { return this; }
    KLCTop* resolveInContext(KLCMeta* meta) override;

private:
    // Set by the first resolution: a name that stays unknown stands in the
    // tree in its place and may be reached again through a constant that
    // names the constant holding it.
    bool tried_ = false;
};

// The type letter of a number of the foundation: its basic type, or null
// after the internal error for a letter the language has no type for.
KLCType* klc_number_type(char letter);

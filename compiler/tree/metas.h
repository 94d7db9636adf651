// The companions of the library's class and instance metas: the types of
// class objects and instances, the lookups of methods, variables and
// constants along the supers, posers and class sides, and the writers of the
// C declarations of a class's object structure. Also the expression that
// denotes a meta's object in generated C.
#pragma once

#include "compiler/tree/types.h"

class VNKMeta;
class KLCMetaRef;

class KLCMeta : public KLCEntity {
    ZS_CLASS(KLCMeta, KLCEntity)
public:
    ZSRef<VNKMeta> structure_;
    ZSRef<KLCMetaRef> reference_;
    // Metas to which a super reference was declared, in order of declaration.
    ZSRef<ZSVector> super_refs_;
    ZSRef<ZSObject> foreign_;
    int mark = 0;
    unsigned has_state : 1 = 0;
    unsigned fully_loaded : 1 = 0;
    unsigned did_output_pointer_decl : 1 = 0;
    unsigned did_output_extension_declarations : 1 = 0;
    unsigned have_local_vars = 0;

    // Marks Top's instance side as defined.
    static void startUp();
    // Resolves the identifiers of every meta's extensions.
    static void resolveIdentifiers();

    KLCMeta* initWithStructure(VNKMeta* meta);
    KLCMeta* asMeta() override { return this; }
    VNKMeta* structure() const { return structure_; }
    KLCType* type() override { return this; }
    virtual bool classp() { return false; }
    KLCType* instance() override;
    KLCType* itsClass() override;
    KLCMeta* classSide();
    KLCMeta* posedSelf();
    KLCMeta* actualSelf(KLCMeta*) override { return posedSelf(); }
    KLCMeta* actualSelfNonPosing(KLCMeta*) override { return this; }

    bool matches(KLCType* type) override { return type && type->isObjectType(); }
    int matchesConvertibly(KLCType* type) override;
    KLCType* matchesExactly(KLCType* type) override;
    KLCType* matchesExactlyMeta(KLCMeta* meta) override;
    bool validCastTo(KLCType* type) override;
    bool allowedTypeForArgumentRedeclaration(KLCType* type, bool) override { return type == this; }
    bool isFullyDefinedType() override { return true; }
    bool isObjectType() override { return true; }
    int flatElementCount() override { return 1; }
    ZSString* frobnicatedName() override;
    ZSString* flatFrobnicatedName() override { return frobnicatedName(); }
    int minimumAlignment() override { return 32; }
    ZSString* outputTypeName() override;
    ZSString* outputCastName() override;
    ZSString* outputTypeEncoding() override;
    ZSString* typeInfo() override;
    void description(ZSObject* stream) override;

    ZSObject* foreign() const { return foreign_; }
    virtual void setForeign(ZSObject* foreign);
    bool fullyLoaded() const { return fully_loaded; }
    void setFullyLoaded() { fully_loaded = 1; }
    bool statep() const { return has_state; }
    void setStatep() { has_state = 1; }
    void setThreadLocalVarsP() { have_local_vars = 1; }

    KLCMetaRef* metaReference();
    // The pointer typedef, once.
    void compileDeclaration() override;
    // The object-structure declarations, once.
    KLCMeta* precompile() override;
    void compileObjVarTypeDeclarations(int generation);
    void compileObjVarDeclarations(int generation);
    // The extern of the super reference to a super, once per super.
    void compileSuperReferenceDeclaration(KLCMeta* super);
    void dumpInfo(ZSObject* stream) override;

    // Candidate methods of an invocation: later finds first.
    ZSCons* methodsNamed(ZSVector* nameParts, KLCMeta* sender, bool super, KLCMeta* confined);
    KLCMethod* searchSimilarMethod(KLCMethod* method);
    ZSVector* collectConditions(bool pre, KLCMethod* method);
    // A variable or constant of this meta's own extensions.
    KLCTop* entityNamed(ZSString* name, bool variables, bool constants);
    // The same along supers, poser and (on request) the class side, with the
    // check of private access.
    KLCTop* searchEntityNamed(ZSString* name, bool supers, bool cls, bool variables,
                              bool constants);
    // The same without the access check (for the declaration checks).
    KLCTop* searchEntityNamedUnchecked(ZSString* name, bool supers, bool cls, bool variables,
                                       bool constants);
    void resolveMetaIdentifiers();

    void gcReference() override;

private:
    bool entered(int generation);
    void collectMethods(ZSCons** list, ZSVector* nameParts, KLCMeta* sender, bool super,
                        KLCMeta* confined, int generation);
    KLCMethod* similarMethod(KLCMethod* method, int generation);
    void conditions(ZSVector** found, bool pre, KLCMethod* method, int generation);
    KLCTop* searchEntity(ZSString* name, bool supers, int generation, bool variables,
                         bool constants);
};

class KLCClass final : public KLCMeta {
    ZS_CLASS(KLCClass, KLCMeta)
public:
    bool classp() override { return true; }
};

class KLCInstance final : public KLCMeta {
    ZS_CLASS(KLCInstance, KLCMeta)
public:
    void setForeign(ZSObject* foreign) override;
};

// The object of a meta in generated C (its "_mr_" reference).
class KLCMetaRef final : public KLCExpr {
    ZS_CLASS(KLCMetaRef, KLCExpr)
public:
    static KLCMetaRef* metaRefWithMeta(KLCMeta* meta);
    KLCMetaRef* initWithMeta(KLCMeta* meta);
    KLCMeta* meta() const { return type_->asMeta(); }
    ZSObject* outputReference() override;
    ZSObject* result() override { return outputReference(); }
    KLCTop* precompile() override;
};

// The compiler's companion of a library meta (null for null).
KLCMeta* klc_meta(VNKMeta* meta);

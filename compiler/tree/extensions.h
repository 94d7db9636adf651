// The companion of an extension: its methods, variables, aliases, constants
// and supers, the lookups the metas' walks ask it for, the completeness
// check of an implementation, the C declarations of its variables, its C
// tables with the descriptor record the run-time reads, and its info entry.
#pragma once

#include "compiler/tree/node.h"

class ZSDictionary;
class VNKExtension;
class KLCVariable;
class KLCAlias;
class KLCAliasAlias;

class KLCExtension final : public KLCTop {
    ZS_CLASS(KLCExtension, KLCTop)
public:
    ZSRef<VNKExtension> structure_;
    // First name part -> methods in order of addition; the lists in order of
    // their first method, so that every output follows the source.
    ZSRef<ZSDictionary> methods_;
    ZSRef<ZSVector> method_lists_;
    ZSRef<ZSDictionary> vars_keyed_;
    ZSRef<ZSVector> vars_order_;
    int vars_align = 0;
    ZSRef<ZSDictionary> vars_static_;
    ZSRef<ZSDictionary> aliases_;
    ZSRef<ZSDictionary> constants_;
    // The metas named as supers, in order, each once.
    ZSRef<ZSVector> supers_;
    unsigned declared_eid = 0;
    unsigned declared_ivar_struct = 0;

    KLCExtension* initWithStructure(VNKExtension* extension);
    KLCExtension* asExtension() override { return this; }
    VNKExtension* structure() const { return structure_; }
    KLCMeta* meta() const;
    ZSString* outputName() const;

    // --- Members -------------------------------------------------------------
    void addMethod(KLCMethod* method);
    ZSDictionary* methods() const { return methods_; }
    ZSVector* methodLists() const { return method_lists_; }
    ZSVector* methodsNamed(ZSString* part, bool create);
    bool cvDeclarationOK(ZSString* name);
    KLCObjectVar* variableWithName(ZSString* name, KLCType* type, uint32_t qualifiers);
    KLCConstant* constantWithName(ZSString* name, uint32_t qualifiers, KLCTop* value);
    // The alias, or null when postponed, or the variable after a reported
    // type error.
    KLCTop* aliasWithName(ZSString* name, KLCType* type, uint32_t qualifiers);
    void handlePostponedAlias(KLCAliasAlias* alias);
    KLCTop* variableNamed(ZSString* name);
    KLCTop* constantNamed(ZSString* name);
    bool hasVariables() const { return vars_order_; }
    ZSVector* variables() const { return vars_order_; }
    ZSDictionary* staticVariables() const { return vars_static_; }
    void addSuper(KLCMeta* meta);
    ZSVector* supers() const { return supers_; }
    void description(ZSObject* stream) override;

    // --- Lookups --------------------------------------------------------------
    // Prepends this extension's candidates for an invocation to the list.
    void methodsNamed(ZSVector* nameParts, KLCMeta* sender, ZSCons** list);
    KLCMethod* searchSimilarMethod(KLCMethod* method);
    KLCTop* collectConditions(bool pre, KLCMethod* method);
    void resolveIdentifiers(KLCMeta* meta);

    // --- Implementation and C output ------------------------------------------
    void startCompile();
    void checkImplementation();
    void endCompile();
    void compileDeclareExtensionIdentityName();
    void compileObjVarTypeDeclarations();
    // The structure body "{ ... }", or null without instance variables.
    ZSString* outputDeclaration();
    // The address of the extension's variables in the object self denotes
    // in code of the given meta.
    ZSString* outputOffsetFrom(VNKMeta* meta);
    ZSObject* compileExtensionDescription(ZSObject* stream);
    void dumpInfo(ZSObject* stream) override;

    void gcReference() override;

private:
    bool visibleFrom(KLCMethod* method, KLCMeta* sender);
    // The methods that go into the method table, in order.
    ZSVector* tableMethods();
};

// The compiler's companion of a library extension.
KLCExtension* klc_extension(VNKExtension* extension);

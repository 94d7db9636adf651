// Selectors with their argument and result types, the interned type-letter
// strings, and named string constants.
#pragma once

#include "unitinfo/VNKEntity.h"

class ZSDictionary;
class ZSEnumerator;
class ZSSet;
class VNKSelArgTypes;

// Made on first use and locked.
ZSDictionary* vnk_selector_table();
ZSSet* vnk_used_selectors();
ZSDictionary* vnk_arg_types_table();
// Forgets every selector and argument-type descriptor (vnk_reset_model).
void vnk_forget_selectors();
// The registered selectors and argument types as they are now, and, into a
// model that has none yet, those again at once (the registries become
// copies of the kept ones). For runs that keep objects across models (the
// fuzz targets).
ZSObject* vnk_keep_selectors();
bool vnk_enter_kept_selectors(ZSObject* kept);

class VNKSelector : public VNKEntity {
    ZS_CLASS(VNKSelector, VNKEntity)
public:
    ZSRef<VNKSelArgTypes> in_;
    ZSRef<VNKSelArgTypes> out_;

    // The registered selector or null; never creates.
    static VNKSelector* searchSelectorNamed(ZSString* name);
    static VNKSelector* selectorWithName(ZSString* name, ZSString* in, ZSString* out);
    static VNKSelector* selectorWithMangledName(ZSString* name);
    // The selectors noted as used.
    static ZSEnumerator* selectors();
    // Enters a selector of an earlier model (before vnk_reset_model) into
    // the current one as selectorWithName would make it: its argument types
    // are the registered ones of its letters, or are registered. For runs
    // that keep objects across models (the fuzz targets).
    static void enterAgain(VNKSelector* selector);

    VNKSelector* initWithName(ZSString* name, ZSString* in, ZSString* out);
    VNKSelector* initWithMangledName(ZSString* name);
    // Sets both types unless the argument types are known already.
    void updateArgs(ZSString* in, ZSString* out);
    void noteUsage();
    VNKSelArgTypes* inArgumentTypes() const { return in_; }
    VNKSelArgTypes* outArgumentTypes() const { return out_; }

    ZSString* outputDefinitionName();
    void gcReference() override;
};

class VNKSelArgTypes : public VNKTop {
    ZS_CLASS(VNKSelArgTypes, VNKTop)
public:
    ZSRef<ZSString> args_;

    static VNKSelArgTypes* argumentTypesWithString(ZSString* letters);
    static ZSEnumerator* argumentTypes();
    VNKSelArgTypes* initWithArgs(ZSString* letters);
    ZSString* args() const { return args_; }

    ZSString* outputDefinitionName();
    void print(ZSObject* stream, bool quoted) override;
    void gcReference() override;
};

// Not interned: every request makes a new constant.
class VNKStringCST : public VNKEntity {
    ZS_CLASS(VNKStringCST, VNKEntity)
public:
    ZSRef<ZSString> string_;

    static VNKStringCST* stringWithString(ZSString* text, ZSString* name);
    VNKStringCST* initWithString(ZSString* text, ZSString* name);
    ZSString* string() const { return string_; }

    ZSString* outputDefinitionName();
    ZSString* outputReferenceName();
    void gcReference() override;
};

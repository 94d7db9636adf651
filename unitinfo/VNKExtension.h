// An extension: the main extension of a class side or a named one, declared
// in one file, with its instance and static variables.
#pragma once

#include "unitinfo/VNKEntity.h"

class ZSDictionary;
class ZSEnumerator;

class VNKExtension : public VNKFileItem {
    ZS_CLASS(VNKExtension, VNKFileItem)
public:
    ZSRef<VNKMeta> meta_;
    ZSRef<ZSDictionary> vars_keyed_;
    ZSRef<ZSVector> vars_order_;
    ZSRef<ZSDictionary> vars_static_;

    // The only maker: initialises, enters the extension in its file, meta and
    // unit, then asks the program for its companion.
    static VNKExtension* extensionWithName(ZSString* name, VNKFile* file, VNKMeta* meta);
    VNKExtension* initWithName(ZSString* name, VNKFile* file, VNKMeta* meta);

    bool isMainExtension() const;
    VNKMeta* meta() const { return meta_; }
    // No check for a name already present.
    void addVariable(VNKVariable* variable);
    void addStaticVariable(VNKVariable* variable);
    bool hasVariables() const { return vars_order_; }
    bool hasStaticVariables() const { return vars_static_; }
    int numVariables() const;
    // Null when there are none.
    ZSEnumerator* variables() const;
    ZSEnumerator* staticVariables() const;
    // The instance variables in order of addition (null when none).
    ZSVector* variableVector() const { return vars_order_; }

    // Generated C names.
    ZSString* outputExtensionFieldName();
    ZSString* outputExtensionDescriptionName();
    ZSString* outputExtensionIdentityName();
    ZSString* outputExtensionStructName();

    void gcReference() override;
};

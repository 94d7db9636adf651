/*
 * Ties a new extension to its file, class side and unit and holds its variables. The program is
 * asked for the companion last, when those links are in place. Instance variables are kept both by
 * name and in order, static ones by name only. The containers are made with the first variable, so
 * a null one means there are none.
 */
#include "unitinfo/VNKExtension.h"

#include "foundation/ZSDictionary.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(VNKExtension);

VNKExtension* VNKExtension::extensionWithName(ZSString* name, VNKFile* file, VNKMeta* meta) {
    VNKExtension* extension = gcAlloc<VNKExtension>()->initWithName(name, file, meta);
    extension->setSemantics(vnk_extension_semantics(extension));
    return extension;
}

VNKExtension* VNKExtension::initWithName(ZSString* name, VNKFile* file, VNKMeta* meta) {
    VNKFileItem::initWithName(VNKName::pendingName(name, VNKName::extension_form, this), file);
    meta_.set(this, meta);
    // On a redefinition the meta reports the error and keeps its first extension, but this one
    // stays in the file and still goes into the unit.
    meta->addExtension(this);
    file->unit()->addExtension(this);
    return this;
}

bool VNKExtension::isMainExtension() const { return !vnkName()->internal(); }

void VNKExtension::addVariable(VNKVariable* variable) {
    if (!vars_order_) {
        vars_keyed_.set(this, ZSDictionary::dictionary());
        vars_order_.set(this, ZSVector::vector());
    }
    // A repeated name still adds an element to the vector, so numVariables() counts both.
    vars_keyed_->setObject(variable, variable->vnkName()->internal());
    vars_order_->addElement(variable);
}

void VNKExtension::addStaticVariable(VNKVariable* variable) {
    if (!vars_static_) vars_static_.set(this, ZSDictionary::dictionary());
    vars_static_->setObject(variable, variable->vnkName()->internal());
}

int VNKExtension::numVariables() const { return vars_order_ ? vars_order_->length() : 0; }

ZSEnumerator* VNKExtension::variables() const {
    return vars_order_ ? vars_order_->enumerator() : nullptr;
}

ZSEnumerator* VNKExtension::staticVariables() const {
    return vars_static_ ? vars_static_->valueEnumerator() : nullptr;
}

void VNKExtension::gcReference() {
    meta_.mark();
    vars_keyed_.mark();
    vars_order_.mark();
    vars_static_.mark();
    Super::gcReference();
}

#include "unitinfo/VNKEntity.h"

#include <cstdlib>

#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_ABSTRACT_CLASS(VNKTop);
ZS_DEFINE_CLASS(VNKName);
ZS_DEFINE_CLASS(VNKEntity);
ZS_DEFINE_CLASS(VNKFile);
ZS_DEFINE_CLASS(VNKFileItem);
ZS_DEFINE_CLASS(VNKVariable);

namespace {
struct VNKNoSemantics final : VNKSemanticsHooks {};
VNKNoSemantics no_semantics;
} // namespace

VNKSemanticsHooks* vnk_semantics_hooks = &no_semantics;

void vnk_set_semantics_hooks(VNKSemanticsHooks* hooks) {
    vnk_semantics_hooks = hooks ? hooks : &no_semantics;
}

ZSObject* vnk_extension_semantics(VNKExtension* extension) {
    return vnk_semantics_hooks->semanticsForExtension(extension);
}

// --- VNKName ------------------------------------------------------------------

VNKName* VNKName::nameWithInternal(ZSString* internal) {
    return nameWithInternal(internal, vnk_c_identifier(internal));
}

VNKName* VNKName::nameWithInternal(ZSString* internal, ZSString* external) {
    return gcAlloc<VNKName>()->initWithInternal(internal, external);
}

VNKName* VNKName::initWithInternal(ZSString* internal, ZSString* external) {
    internal_.set(this, internal);
    external_.set(this, external);
    return this;
}

ZSObject* VNKName::internal(ZSObject* stream) {
    if (!stream) abort();
    print_object(internal_, stream, false);
    return stream;
}

ZSObject* VNKName::external(ZSObject* stream) {
    if (!stream) abort();
    print_object(external_, stream, false);
    return stream;
}

int VNKName::compare(ZSObject*) { abort(); }
ZSObject* VNKName::equal(ZSObject*) { abort(); }
unsigned VNKName::hash() { abort(); }

void VNKName::print(ZSObject* stream, bool) { formac(stream, "[NAME: %@]", internal_.get()); }

void VNKName::gcReference() {
    internal_.mark();
    external_.mark();
    Super::gcReference();
}

// --- VNKEntity ----------------------------------------------------------------

VNKEntity* VNKEntity::initWithName(VNKName* name) {
    name_.set(this, name);
    return this;
}

ZSString* VNKEntity::outputName() const { return name_ ? name_->external() : nullptr; }

void VNKEntity::setSemantics(ZSObject* semantics) {
    if (semantics_)
        ::error("%#: changing semantics from %# to %#", this, semantics_.get(), semantics);
    semantics_.set(this, semantics);
}

void VNKEntity::gcReference() {
    name_.mark();
    semantics_.mark();
    Super::gcReference();
}

// --- VNKFile ------------------------------------------------------------------

VNKFile* VNKFile::fileWithName(VNKName* name, VNKUnit* unit) {
    return gcAlloc<VNKFile>()->initWithName(name, unit);
}

VNKFile* VNKFile::initWithName(VNKName* name, VNKUnit* unit) {
    Super::initWithName(name);
    unit_.set(this, unit);
    items_.set(this, ZSVector::vector());
    return this;
}

void VNKFile::addItem(ZSObject* item) { items_->addElement(item); }

ZSString* VNKFile::interfaceFilename() const { return name_->external(); }

ZSString* VNKFile::implementationFilename() const { return name_->internal(); }

void VNKFile::gcReference() {
    unit_.mark();
    items_.mark();
    Super::gcReference();
}

// --- VNKFileItem --------------------------------------------------------------

VNKFileItem* VNKFileItem::initWithName(VNKName* name, VNKFile* file) {
    VNKEntity::initWithName(name);
    container_.set(this, file);
    file->addItem(this);
    return this;
}

void VNKFileItem::gcReference() {
    container_.mark();
    Super::gcReference();
}

// --- VNKVariable --------------------------------------------------------------

VNKVariable* VNKVariable::variableWithName(ZSString* name, VNKExtension* extension) {
    return gcAlloc<VNKVariable>()->initWithName(name, extension);
}

VNKVariable* VNKVariable::initWithName(ZSString* name, VNKExtension* extension) {
    VNKEntity::initWithName(VNKName::nameWithInternal(name));
    extension_.set(this, extension);
    return this;
}

void VNKVariable::gcReference() {
    extension_.mark();
    type_.mark();
    Super::gcReference();
}

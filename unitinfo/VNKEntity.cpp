/*
 * Pairs the source name of an entity with its C or file name, and builds units' files, items and
 * variables on top of that pair. A C name may be put off: pendingName() reserves serials and keeps
 * what the text depends on, and makeExternal() later builds it under those serials, so the delay
 * does not shift the numbering. Objects refer to each other through collected fields, which each
 * gcReference() marks before passing on to its superclass. Semantics come from a replaceable hooks
 * object.
 */
#include "unitinfo/VNKEntity.h"

#include <cstdlib>

#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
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
// Adds nothing to the base class; it stands in when no hooks are installed, so callers need no
// null test.
struct VNKNoSemantics final : VNKSemanticsHooks {};
VNKNoSemantics no_semantics;
} // namespace

VNKSemanticsHooks* vnk_semantics_hooks = &no_semantics;

// Null brings back the default hooks. Only the pointer is kept, so the hooks object must live as
// long as it is installed.
void vnk_set_semantics_hooks(VNKSemanticsHooks* hooks) {
    vnk_semantics_hooks = hooks ? hooks : &no_semantics;
    // Companions of other hooks take other serials.
    vnk_class_entry_serials = 0;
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

// The objects each form makes: the C identifier of the internal name (when
// there is one, but for the interface file), then the formatted string.
static uint32_t serials_of(VNKName::Pending form, ZSString* internal) {
    // The whole || is the condition: a named extension takes 2, an unnamed one 1, and the
    // interface form 1 even with an internal name.
    return form == VNKName::interface_form || !internal ? 1 : 2;
}

// The owner must fit the form, as makeExternal() casts it unchecked: a VNKMeta for meta_form, a
// VNKExtension for extension_form, a VNKUnit for interface_form. Only the interface form reads the
// key.
VNKName* VNKName::pendingName(ZSString* internal, Pending form, ZSObject* owner, ZSString* key) {
    uint32_t first = zs_reserve_serials(serials_of(form, internal));
    VNKName* name = gcAlloc<VNKName>();
    name->internal_.set(name, internal);
    name->owner_.set(name, owner);
    name->key_.set(name, key);
    name->serials_ = first;
    name->pending_ = form;
    return name;
}

// Works once per name: afterwards pending_ is made, and another call would end in the default case
// as a consistency failure.
ZSString* VNKName::makeExternal() {
    Pending form = pending_;
    ZSString* external;
    {
        ZSSerialReplay replay(serials_);
        switch (form) {
        case meta_form: {
            VNKMeta* meta = static_cast<VNKMeta*>(owner_.get());
            // A unit with output name geo and a class Box give geo_Box.
            ZSString* id = vnk_c_identifier(internal_);
            external = vnk_format("%@_%@", meta->unit()->outputName(), id);
            break;
        }
        case extension_form: {
            VNKMeta* meta = static_cast<VNKExtension*>(owner_.get())->meta();
            // The prefix keeps the two sides of a class apart: for geo_Box, an extension Draw
            // gives i_geo_Box_Draw on the instance side and c_geo_Box_Draw on the class side;
            // without a name it is i_geo_Box.
            char side = meta->classp() ? 'c' : 'i';
            if (internal_) {
                ZSString* id = vnk_c_identifier(internal_);
                external = vnk_format("%c_%@_%@", side, meta->outputName(), id);
            } else {
                external = vnk_format("%c_%@", side, meta->outputName());
            }
            break;
        }
        case interface_form: {
            ZSString* dir = static_cast<VNKUnit*>(owner_.get())->directory();
            // Key Box gives src/Box.j in directory src, and plain Box.j when the unit has no
            // directory.
            external =
                dir ? vnk_format("%@/%@.j", dir, key_.get()) : vnk_format("%@.j", key_.get());
            break;
        }
        default:
            VNK_CONSISTENCY_FAILURE();
        }
        // A form that makes more or fewer objects than were reserved stops the run, so a change to
        // a case above must be matched in serials_of().
        if (replay.used() != serials_of(form, internal_)) VNK_CONSISTENCY_FAILURE();
    }
    external_.set(this, external);
    // The owner and key served only to build the text; dropping them keeps the name from holding
    // them alive.
    owner_.set(this, nullptr);
    key_.set(this, nullptr);
    pending_ = made;
    return external;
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

// Names cannot be compared or hashed by content: any such use, as by a keyed collection, aborts.
int VNKName::compare(ZSObject*) { abort(); }
ZSObject* VNKName::equal(ZSObject*) { abort(); }
unsigned VNKName::hash() { abort(); }

void VNKName::print(ZSObject* stream, bool) { formac(stream, "[NAME: %@]", internal_.get()); }

void VNKName::gcReference() {
    internal_.mark();
    external_.mark();
    owner_.mark();
    key_.mark();
    Super::gcReference();
}

// --- VNKEntity ----------------------------------------------------------------

VNKEntity* VNKEntity::initWithName(VNKName* name) {
    name_.set(this, name);
    return this;
}

// An entity without a name gives null.
ZSString* VNKEntity::outputName() const { return name_ ? name_->external() : nullptr; }

// Replacing semantics is reported as an error, yet the new value is still stored. The test is only
// whether some are set, so setting the same object twice is reported too.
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
    // Must exist before the first addItem(), which does not test for it.
    items_.set(this, ZSVector::vector());
    return this;
}

void VNKFile::addItem(ZSObject* item) { items_->addElement(item); }

// A file's name holds two file names: the external one is the interface, the internal one the
// implementation. Unlike outputName(), these need a name to be set.
ZSString* VNKFile::interfaceFilename() const { return name_->external(); }

ZSString* VNKFile::implementationFilename() const { return name_->internal(); }

void VNKFile::gcReference() {
    unit_.mark();
    items_.mark();
    Super::gcReference();
}

// --- VNKFileItem --------------------------------------------------------------

VNKFileItem* VNKFileItem::initWithName(VNKName* name, VNKFile* file) {
    // The item enters itself in the file's list, so file must not be null and callers need not add
    // it again.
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
    // The C name is derived from the given name at once, not left pending.
    VNKEntity::initWithName(VNKName::nameWithInternal(name));
    extension_.set(this, extension);
    return this;
}

void VNKVariable::gcReference() {
    extension_.mark();
    type_.mark();
    Super::gcReference();
}

// The base of the unit-information model: names, entities with the using
// program's companion, the source files of a unit with their items, and the
// variables of an extension.
#pragma once

#include <cstdint>

#include "foundation/ZSObject.h"

class ZSString;
class ZSVector;
class VNKUnit;
class VNKFile;
class VNKExtension;
class VNKMeta;
class VNKSelector;
class VNKStringCST;

// The root of the model classes: equality is identity.
class VNKTop : public ZSObject {
    ZS_CLASS(VNKTop, ZSObject)
public:
    int compare(ZSObject* other) override { return other == this ? 0 : 1; }
};

// A name as written in sources and unit files (internal; null for a main
// extension) and its form in generated C (external). Names are never
// compared or hashed.
//
// The external form of a class side, an extension and a file's interface
// file is made when first asked for (most of a unit's classes are never
// used by one compilation), from the entity it names; its objects take the
// serials kept for them when the name was made, so every other object's
// serial is as if it had been made at once.
class VNKName : public ZSObject {
    ZS_CLASS(VNKName, ZSObject)
public:
    // What the external form is made of while it is not made yet.
    enum Pending : uint8_t {
        made,
        meta_form,      // of the meta: "UNIT_NAME"
        extension_form, // of the extension: "SIDE_META_NAME", "SIDE_META"
        interface_form  // of the unit (owner) and the file's key: "DIR/KEY.j"
    };
    ZSRef<ZSString> internal_;
    ZSRef<ZSString> external_;
    ZSRef<ZSObject> owner_;
    ZSRef<ZSString> key_;
    uint32_t serials_ = 0;
    Pending pending_ = made;

    static VNKName* nameWithInternal(ZSString* internal);
    static VNKName* nameWithInternal(ZSString* internal, ZSString* external);
    // A name whose external form is made on demand from OWNER (and KEY).
    static VNKName* pendingName(ZSString* internal, Pending form, ZSObject* owner,
                                ZSString* key = nullptr);
    VNKName* initWithInternal(ZSString* internal, ZSString* external);

    ZSString* internal() const { return internal_; }
    ZSString* external() const {
        return pending_ == made ? external_.get() : const_cast<VNKName*>(this)->makeExternal();
    }
    // Print that form plainly on the stream; answer the stream.
    ZSObject* internal(ZSObject* stream);
    ZSObject* external(ZSObject* stream);

    [[noreturn]] int compare(ZSObject* other) override;
    [[noreturn]] ZSObject* equal(ZSObject* other) override;
    [[noreturn]] unsigned hash() override;
    // "[NAME: internal]", whatever the flag.
    void print(ZSObject* stream, bool quoted) override;
    void gcReference() override;

private:
    ZSString* makeExternal();
};

// What the library asks of the using program for each entity it creates:
// the entity's companion. A program installs its implementation before the
// library starts, since start-up already creates Top and Any.
class VNKSemanticsHooks {
public:
    // Called by start-up once the foundation is running, before any hook:
    // the place for the program's registries that companions rely on.
    virtual void foundationReady() {}
    virtual ZSObject* semanticsForExtension(VNKExtension*) { return nullptr; }
    virtual ZSObject* semanticsForClass(VNKMeta*) { return nullptr; }
    virtual ZSObject* semanticsForInstance(VNKMeta*) { return nullptr; }
    virtual ZSObject* semanticsForSelector(VNKSelector*) { return nullptr; }
    virtual ZSObject* semanticsForString(VNKStringCST*) { return nullptr; }

protected:
    ~VNKSemanticsHooks() = default;
};

// The installed hooks (never null: by default every companion is null).
extern VNKSemanticsHooks* vnk_semantics_hooks;
void vnk_set_semantics_hooks(VNKSemanticsHooks* hooks);
ZSObject* vnk_extension_semantics(VNKExtension* extension);

class VNKEntity : public VNKTop {
    ZS_CLASS(VNKEntity, VNKTop)
public:
    ZSRef<VNKName> name_;
    ZSRef<ZSObject> semantics_;

    VNKEntity* initWithName(VNKName* name);
    VNKName* vnkName() const { return name_; }
    ZSString* outputName() const;
    ZSObject* semantics() const { return semantics_; }
    template <class T> T* semanticsAs() const { return static_cast<T*>(semantics_.get()); }
    // A second companion is a counted error, and replaces the first.
    void setSemantics(ZSObject* semantics);
    void gcReference() override;
};

class VNKFile : public VNKEntity {
    ZS_CLASS(VNKFile, VNKEntity)
public:
    enum : uint8_t { loaded_int = 1, loaded_imp = 2, loaded_info = 4 };
    ZSRef<VNKUnit> unit_;
    ZSRef<ZSVector> items_;
    uint8_t loaded = 0;

    static VNKFile* fileWithName(VNKName* name, VNKUnit* unit);
    VNKFile* initWithName(VNKName* name, VNKUnit* unit);

    void addItem(ZSObject* item);
    ZSVector* items() const { return items_; }
    VNKUnit* unit() const { return unit_; }
    ZSString* interfaceFilename() const;
    ZSString* implementationFilename() const;
    bool loadedInterface() const { return loaded & loaded_int; }
    bool loadedImplementation() const { return loaded & loaded_imp; }
    bool loadedInfo() const { return loaded & loaded_info; }
    void setLoadedInterface() { loaded |= loaded_int; }
    void setLoadedImplementation() { loaded |= loaded_imp; }
    void setLoadedInfo() { loaded |= loaded_info; }
    void gcReference() override;
};

class VNKFileItem : public VNKEntity {
    ZS_CLASS(VNKFileItem, VNKEntity)
public:
    ZSRef<VNKFile> container_;

    // Also appends the item to the file's items.
    VNKFileItem* initWithName(VNKName* name, VNKFile* file);
    VNKFile* container() const { return container_; }
    void gcReference() override;
};

class VNKVariable : public VNKEntity {
    ZS_CLASS(VNKVariable, VNKEntity)
public:
    ZSRef<VNKExtension> extension_;
    ZSRef<ZSObject> type_;

    // Not added to the extension: addVariable() of the extension does that.
    static VNKVariable* variableWithName(ZSString* name, VNKExtension* extension);
    VNKVariable* initWithName(ZSString* name, VNKExtension* extension);
    VNKExtension* extension() const { return extension_; }
    ZSObject* type() const { return type_; }
    void setType(ZSObject* type) { type_.set(this, type); }
    void gcReference() override;
};

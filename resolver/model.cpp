/*
 * Makes the resolver's own objects for the metas, extensions, selectors and strings of a unit, and
 * keeps the lists that number and find them. The hooks object is installed first; its
 * foundationReady must run before a selector or string is made, since both are entered in the
 * registries as they are created. Methods enter themselves in their selector, and in their meta
 * when they have no implementation name. Dispatch tables are arrays of 16-entry rows which a meta
 * copies before its first write to them. Forgetting the registries also restarts the numbering
 * taken from their lengths.
 */
#include <cstring>
#include <vector>

#include "foundation/ZSDictionary.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "resolver/resolver.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(VRZMeta);
ZS_DEFINE_CLASS(VRZClass);
ZS_DEFINE_CLASS(VRZInstance);
ZS_DEFINE_CLASS(VRZExtension);
ZS_DEFINE_CLASS(VRZMethod);
ZS_DEFINE_CLASS(VRZSelector);
ZS_DEFINE_CLASS(VRZStringCST);
ZS_DEFINE_CLASS(VRZVariable);

// The registries, made when the foundation is ready and locked.
static ZSVector* all_selectors = nullptr;
// Filled by giveIdentity, so an extension that was never given an identity is absent.
static ZSVector* identified_extensions = nullptr;
static ZSVector* all_strings = nullptr;
// Keeps the first constant made for a text; all_strings also holds later ones with the same text.
static ZSDictionary* strings_by_text = nullptr;

static void make_string_registries() {
    vnk_locked(all_strings, ZSVector::vector);
    vnk_locked(strings_by_text, ZSDictionary::dictionary);
}

namespace {

class ResolverSemantics final : public VNKSemanticsHooks {
public:
    // The semantics functions below append to these vectors without a null check, so this has to
    // run before them.
    void foundationReady() override {
        vnk_locked(all_selectors, ZSVector::vector);
        vnk_locked(identified_extensions, ZSVector::vector);
        make_string_registries();
    }
    ZSObject* semanticsForExtension(VNKExtension* extension) override {
        return VRZExtension::extensionWithStructure(extension);
    }
    ZSObject* semanticsForClass(VNKMeta* meta) override {
        return ZSObject::gcAlloc<VRZClass>()->initWithStructure(meta);
    }
    ZSObject* semanticsForInstance(VNKMeta* meta) override {
        return ZSObject::gcAlloc<VRZInstance>()->initWithStructure(meta);
    }
    ZSObject* semanticsForSelector(VNKSelector* selector) override {
        // The initializer takes the list's length as the identity, so the selector must be added
        // after it and exactly once. With 5 selectors known, the new one gets identity 5 and lands
        // at index 5.
        VRZSelector* s = ZSObject::gcAlloc<VRZSelector>()->initWithSelector(selector);
        all_selectors->addElement(s);
        return s;
    }
    ZSObject* semanticsForString(VNKStringCST* constant) override {
        // Nothing is added here because initWithStructure enters the string in both registries
        // itself.
        return ZSObject::gcAlloc<VRZStringCST>()->initWithStructure(constant);
    }
};

ResolverSemantics resolver_semantics;

} // namespace

void vrz_install_semantics() { vnk_set_semantics_hooks(&resolver_semantics); }

// After this, selector and extension numbers start afresh. Identities held from before no longer
// match positions in the new lists.
void vrz_forget_registries() {
    vnk_forget(all_selectors);
    vnk_forget(identified_extensions);
    resolver_semantics.foundationReady();
    VRZStringCST::sufferAmnesia();
}

bool vrz_builtin_meta(VNKMeta* meta) {
    // The null test comes first so that a null meta cannot match a built-in that is itself still
    // null.
    return meta && (meta == vnk_top_instance || meta == vnk_top_class || meta == vnk_any_instance ||
                    meta == vnk_any_class);
}

// --- VRZMeta -------------------------------------------------------------------

VRZMeta* VRZMeta::initWithStructure(VNKMeta* meta) {
    structure_.set(this, meta);
    return this;
}

// The set is made at the first use, so a meta without deferred methods keeps a null field.
void VRZMeta::addDeferredMethod(VRZMethod* method) {
    if (!deferred_methods_) deferred_methods_.set(this, ZSSet::set());
    deferred_methods_->addElement(method);
}

void VRZMeta::addSuperReference(VRZMeta* meta) {
    if (!ref_supers_) ref_supers_.set(this, ZSSet::set());
    ref_supers_->addElement(meta);
}

bool VRZMeta::haveDeferredMethods() const {
    return deferred_selectors_ && deferred_selectors_->length() > 0;
}

// The low four bits of an identity pick the entry and the rest pick the row: 37 is row 2, entry 5.
// A negative identity, a row past num_rows and an absent row all answer null, the same as an empty
// entry.
VRZMethod* VRZMeta::implementation(int identity) const {
    int r = identity >> 4;
    if (r < 0 || r >= num_rows || !rows[r]) return nullptr;
    return rows[r]->m[identity & 15];
}

// Every row ever made, freed at the end of the run.
static std::vector<VRZRow*>* row_arena() {
    static std::vector<VRZRow*> arena;
    // Constructed after the vector, so destroyed before it: the rows are freed while the vector
    // still exists.
    static struct Free {
        ~Free() {
            for (VRZRow* r : arena)
                xfree(r);
        }
    } free_rows;
    return &arena;
}

// Copy on write. A row that is not marked as own may be in use elsewhere, so it is duplicated
// before a change and the other holder's entries stay as they were. An absent row starts zeroed,
// with no implementations.
VRZRow* VRZMeta::ownRow(int r) {
    if (!own[r]) {
        VRZRow* row = static_cast<VRZRow*>(xcalloc(1, sizeof(VRZRow)));
        row_arena()->push_back(row);
        if (rows[r]) memcpy(row, rows[r], sizeof(VRZRow));
        rows[r] = row;
        own[r] = 1;
    }
    return rows[r];
}

// Unlike implementation(), this does not check the range: the row tables must already be allocated
// and cover the identity.
void VRZMeta::setImplementation(int identity, VRZMethod* method) {
    ownRow(identity >> 4)->m[identity & 15] = method;
}

void VRZMeta::print(ZSObject* stream, bool) {
    formac(stream, "(%s %x %@)", zsClass()->name, (unsigned)(uintptr_t)this,
           vnk_meta_description(structure_));
}

// The dispatch rows hold plain pointers and are not marked here. A method made by withSelector is
// also in its selector's list, which marks it.
void VRZMeta::gcReference() {
    structure_.mark();
    ref_supers_.mark();
    deferred_methods_.mark();
    deferred_selectors_.mark();
    Super::gcReference();
}

void VRZMeta::dealloc() {
    // Frees the array of row pointers but not the rows, which belong to the arena and would
    // otherwise be freed twice.
    xfree(rows);
    xfree(own);
    xfree(buckets);
    Super::dealloc();
}

VRZMeta* VRZClass::instance() const { return rz(structure_->instance()); }

// --- VRZExtension ----------------------------------------------------------------

VRZExtension* VRZExtension::extensionWithStructure(VNKExtension* extension) {
    return gcAlloc<VRZExtension>()->initWithStructure(extension);
}

ZSVector* VRZExtension::extensions() { return identified_extensions; }
int VRZExtension::numExtensions() { return identified_extensions->length(); }

VRZExtension* VRZExtension::initWithStructure(VNKExtension* extension) {
    structure_.set(this, extension);
    // The constants and the variable declaration stay null until the info file supplies them.
    methods_.set(this, ZSVector::vector());
    metas_.set(this, ZSVector::vector());
    return this;
}

void VRZExtension::addMethod(VRZMethod* method) { methods_->addElement(method); }

// Numbers start at 1 because zero means no identity yet; extension n is at index n - 1. A second
// call changes nothing.
void VRZExtension::giveIdentity() {
    if (eid) return;
    identified_extensions->addElement(this);
    eid = identified_extensions->length();
}

bool VRZExtension::hasInstanceVariables() const {
    return structure_->variableVector() && structure_->variableVector()->length() > 0;
}

void VRZExtension::gcReference() {
    structure_.mark();
    methods_.mark();
    constants_.mark();
    metas_.mark();
    output_var_decl_.mark();
    Super::gcReference();
}

// --- VRZMethod -----------------------------------------------------------------

VRZMethod* VRZMethod::withSelector(VRZSelector* selector, ZSString* name, VRZMeta* meta) {
    return gcAlloc<VRZMethod>()->initWithSelector(selector, name, meta);
}

// Needs a non-null selector and meta. Creating the method already links it to the selector, but
// the caller adds it to its extension.
VRZMethod* VRZMethod::initWithSelector(VRZSelector* selector, ZSString* name, VRZMeta* meta) {
    sel_.set(this, selector);
    selector->addMethod(this);
    meta_.set(this, meta);
    name_.set(this, name);
    // A null name means there is no implementation to call, so the meta records the method as
    // deferred.
    if (!name) meta->addDeferredMethod(this);
    return this;
}

void VRZMethod::gcReference() {
    name_.mark();
    sel_.mark();
    meta_.mark();
    Super::gcReference();
}

// --- VRZSelector ---------------------------------------------------------------

int VRZSelector::numSelectors() { return all_selectors->length(); }
ZSVector* VRZSelector::selectors() { return all_selectors; }
// The identity is used directly as an index, so it must come from the current list.
VRZSelector* VRZSelector::selectorIdentified(int identity) {
    return static_cast<VRZSelector*>(all_selectors->_elementAtIndex(identity));
}

VRZSelector* VRZSelector::initWithSelector(VNKSelector* selector) {
    structure_.set(this, selector);
    methods_.set(this, ZSVector::vector());
    // Read before the selector is appended, which makes it the index the selector will have.
    identity_ = all_selectors->length();
    return this;
}

void VRZSelector::addMethod(VRZMethod* method) { methods_->addElement(method); }

void VRZSelector::print(ZSObject* stream, bool) {
    formac(stream, "(%s %x %@)", zsClass()->name, (unsigned)(uintptr_t)this,
           structure_->vnkName()->internal());
}

void VRZSelector::gcReference() {
    structure_.mark();
    methods_.mark();
    Super::gcReference();
}

// --- VRZStringCST --------------------------------------------------------------

ZSVector* VRZStringCST::allStrings() { return all_strings; }
// Gives one constant for each distinct text, whereas allStrings can hold several with equal text.
ZSEnumerator* VRZStringCST::strings() { return strings_by_text->valueEnumerator(); }
VRZStringCST* VRZStringCST::stringForString(ZSString* text) {
    return static_cast<VRZStringCST*>(strings_by_text->objectForKey(text));
}

void VRZStringCST::sufferAmnesia() {
    vnk_forget(all_strings);
    vnk_forget(strings_by_text);
    make_string_registries();
}

VRZStringCST* VRZStringCST::initWithStructure(VNKStringCST* constant) {
    structure_.set(this, constant);
    all_strings->addElement(this);
    // The first constant of a text stays the one that stringForString answers. If two are made for
    // "abc", both are in all_strings but the second does not replace the first here.
    if (!strings_by_text->objectForKey(constant->string()))
        strings_by_text->setObject(this, constant->string());
    return this;
}

void VRZStringCST::print(ZSObject* stream, bool) {
    formac(stream, "#<%s %p %@ %@>", zsClass()->name, this, structure_->vnkName()->internal(),
           structure_->string());
}

void VRZStringCST::gcReference() {
    structure_.mark();
    Super::gcReference();
}

// --- VRZVariable ---------------------------------------------------------------

VRZVariable* VRZVariable::variableWithName(ZSString* name, VNKExtension* extension) {
    return static_cast<VRZVariable*>(gcAlloc<VRZVariable>()->initWithName(name, extension));
}

void VRZVariable::gcReference() {
    static_name_.mark();
    Super::gcReference();
}

// One variable can carry both names, since the two are set separately.
void set_variable_name(VRZVariable* variable, bool threadLocal, ZSString* name) {
    if (threadLocal)
        variable->setLocalName(name);
    else
        variable->setStaticName(name);
}

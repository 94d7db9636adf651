/*
 * Makes classes as pairs of metas, an instance side and a class side, and keeps them in locked
 * registries in serial order. The metas form two graphs, state and behaviour, whose links are
 * stored at both ends, and a chain of posers beside them. Questions about indirect subs walk the
 * graphs downwards and stamp each meta reached with a generation number, so each walk needs a new
 * number. The public registry functions first make the classes still pending, while
 * vnk_metas_made() answers only what exists.
 */
#include "unitinfo/VNKMeta.h"

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(VNKMeta);
ZS_DEFINE_CLASS(VNKClass);
ZS_DEFINE_CLASS(VNKInstance);

// A new meta has mark 0 and the counter is incremented before use, so the first walk runs as
// generation 1 and takes no new meta for a visited one.
int vnk_meta_mark = 0;

static ZSVector* all_metas = nullptr;
static ZSVector* all_classes = nullptr;
static ZSVector* all_instances = nullptr;

static ZSVector* metas_made() { return vnk_locked(all_metas, ZSVector::vector); }
static ZSVector* classes_made() { return vnk_locked(all_classes, ZSVector::vector); }
static ZSVector* instances_made() { return vnk_locked(all_instances, ZSVector::vector); }

ZSVector* vnk_metas_made() { return metas_made(); }

ZSVector* vnk_all_metas() {
    // Must come before the registry is read, since making the pending classes adds to it.
    vnk_make_pending_classes();
    return metas_made();
}
ZSVector* vnk_all_classes() {
    vnk_make_pending_classes();
    return classes_made();
}
ZSVector* vnk_all_instances() {
    vnk_make_pending_classes();
    return instances_made();
}

void vnk_forget_metas() {
    vnk_forget(all_metas);
    vnk_forget(all_classes);
    vnk_forget(all_instances);
}

static bool holds(ZSVector* v, VNKMeta* meta) {
    for (int i = 0; i < v->length(); ++i)
        if (v->_elementAtIndex(i) == meta) return true;
    return false;
}

static VNKMeta* meta_at(ZSVector* v, int i) { return static_cast<VNKMeta*>(v->_elementAtIndex(i)); }

// --- Creation -----------------------------------------------------------------

VNKInstance* VNKMeta::instanceAndClassWithName(ZSString* name, VNKUnit* unit) {
    VNKInstance* instance = VNKInstance::metaWithName(name, unit);
    ZSLocal<VNKInstance> keep(instance);
    VNKClass* cls = VNKClass::metaWithName(name, unit);
    cls->setClass(vnk_state_class);
    cls->setInstance(instance);
    instance->setClass(cls);
    // The companions are asked for once the two sides point at each other, so a hook can go from
    // either to the other; the links to Any are not there yet.
    cls->setSemantics(vnk_semantics_hooks->semanticsForClass(cls));
    instance->setSemantics(vnk_semantics_hooks->semanticsForInstance(instance));
    // Every class made after Any gets Any's instance side as a behaviour sub:
    // Any's supers are pairs, class side first, in the order the pairs were
    // made, whenever made.
    if (VNKMeta* any = vnk_any_instance) {
        // The search runs from the end past pairs made later. With pairs of serials 11, 10 and 31,
        // 30 in the list, a new instance 20 with class 21 steps back over 30 and 31 and stops at
        // 10, giving 11, 10, 21, 20, 31, 30.
        ZSVector* supers = any->behaviour_supers_;
        int at = supers->length();
        while (at > 0 &&
               supers->_elementAtIndex(at - 1)->_zsobject_serial > instance->_zsobject_serial)
            --at;
        supers->_insertElement(cls, at);
        supers->_insertElement(instance, at + 1);
        cls->addBehaviourSub(any);
        instance->addBehaviourSub(any);
    }
    return instance;
}

ZSEnumerator* VNKMeta::metas() { return vnk_all_metas()->enumerator(); }
int VNKMeta::numMetas() { return vnk_all_metas()->length(); }

VNKClass* VNKClass::metaWithName(ZSString* name, VNKUnit* unit) {
    VNKClass* meta = gcAlloc<VNKClass>();
    meta->initWithName(name, unit);
    vnk_add_in_serial_order(metas_made(), meta);
    vnk_add_in_serial_order(classes_made(), meta);
    return meta;
}

VNKInstance* VNKInstance::metaWithName(ZSString* name, VNKUnit* unit) {
    VNKInstance* meta = gcAlloc<VNKInstance>();
    meta->initWithName(name, unit);
    vnk_add_in_serial_order(metas_made(), meta);
    vnk_add_in_serial_order(instances_made(), meta);
    return meta;
}

ZSEnumerator* VNKClass::classes() { return vnk_all_classes()->enumerator(); }
ZSEnumerator* VNKInstance::instances() { return vnk_all_instances()->enumerator(); }

VNKMeta* VNKMeta::initWithName(ZSString* name, VNKUnit* unit) {
    VNKEntity::initWithName(VNKName::pendingName(name, VNKName::meta_form, this));
    unit_.set(this, unit);
    extensions_.set(this, ZSDictionary::dictionary());
    ZSVector* all = ZSVector::vector();
    all_extensions_.set(this, all);
    // Index 0 is kept for the main extension and stays null until that is added, so a walk over
    // extensions() must expect a null there.
    all->addElement(nullptr);
    state_supers_.set(this, ZSVector::vector());
    state_subs_.set(this, ZSVector::vector());
    behaviour_supers_.set(this, ZSVector::vector());
    behaviour_subs_.set(this, ZSVector::vector());
    return this;
}

VNKInstance* VNKMeta::instance() {
    ::error("%@ does not have instances", vnk_meta_description(this));
    return nullptr;
}

// --- Extensions ---------------------------------------------------------------

VNKExtension* VNKMeta::extensionNamed(ZSString* name) const {
    // The main extension has no name and is not in the dictionary.
    if (!name) return main_;
    return static_cast<VNKExtension*>(extensions_->objectForKey(name));
}

void VNKMeta::addExtension(VNKExtension* extension) {
    ZSString* name = extension->vnkName()->internal();
    VNKExtension* existing = extensionNamed(name);
    // The first definition stays; the new one is entered neither by name nor in the vector.
    if (existing) {
        ZSString* description = vnk_extension_description(extension);
        ::error("redefinition of %@", description);
        note_at(existing->semantics(), "previous definition of %@ was here", description);
        return;
    }
    if (name) {
        extensions_->setObject(extension, name);
        all_extensions_->addElement(extension);
    } else {
        // The main extension takes the slot kept for it, however late it comes: null, A, B becomes
        // main, A, B.
        zs_barrier(all_extensions_, extension);
        all_extensions_->_replaceElementAtIndex(0, extension);
        main_.set(this, extension);
    }
}

// --- Links --------------------------------------------------------------------

int VNKMeta::numStateSupers() const { return state_supers_->length(); }
int VNKMeta::numStateSubs() const { return state_subs_->length(); }
int VNKMeta::numBehaviourSupers() const { return behaviour_supers_->length(); }
int VNKMeta::numBehaviourSubs() const { return behaviour_subs_->length(); }

void VNKMeta::addStateSuper(VNKMeta* super) {
    // A repeated state super is ignored, so each end holds the link once.
    if (super->isDirectStateSub(this)) return;
    state_supers_->addElement(super);
    super->addStateSub(this);
}

void VNKMeta::addStateSub(VNKMeta* sub) { state_subs_->addElement(sub); }

void VNKMeta::addBehaviourSuper(VNKMeta* super) {
    // A state link already counts as a behaviour link, so nothing is added after one. The other
    // way round, addStateSuper() looks only at state links and both are kept.
    if (super->isDirectSub(this)) return;
    behaviour_supers_->addElement(super);
    super->addBehaviourSub(this);
}

void VNKMeta::addBehaviourSub(VNKMeta* sub) { behaviour_subs_->addElement(sub); }

bool VNKMeta::isDirectStateSub(VNKMeta* meta) const { return holds(state_subs_, meta); }
bool VNKMeta::isDirectBehaviourSub(VNKMeta* meta) const { return holds(behaviour_subs_, meta); }
bool VNKMeta::isDirectSub(VNKMeta* meta) const {
    return isDirectStateSub(meta) || isDirectBehaviourSub(meta);
}

// --- Queries ------------------------------------------------------------------

bool VNKMeta::isProperSub(VNKMeta* meta) { return isProperSub(meta, ++vnk_meta_mark); }
bool VNKMeta::isProperStateSub(VNKMeta* meta) { return isProperStateSub(meta, ++vnk_meta_mark); }
bool VNKMeta::isProperBehaviourSub(VNKMeta* meta) {
    return isProperBehaviourSub(meta, ++vnk_meta_mark);
}

// Searches depth first below the receiver. A meta already stamped with this generation answers
// false, which saves repeated work where paths join and ends the walk on a cycle; a class below
// Any makes one, as Any is itself a behaviour sub of classes made after it. A second question with
// the same generation would skip whatever the first one reached.
bool VNKMeta::isProperSub(VNKMeta* meta, int generation) {
    if (mark == generation) return false;
    mark = generation;
    if (isDirectSub(meta)) return true;
    for (int i = 0; i < state_subs_->length(); ++i)
        if (meta_at(state_subs_, i)->isProperSub(meta, generation)) return true;
    for (int i = 0; i < behaviour_subs_->length(); ++i)
        if (meta_at(behaviour_subs_, i)->isProperSub(meta, generation)) return true;
    // A poser also has the subs of the meta it poses for, so the walk goes on there.
    if (posed_) return posed_->isProperSub(meta, generation);
    return false;
}

bool VNKMeta::isProperStateSub(VNKMeta* meta, int generation) {
    if (mark == generation) return false;
    mark = generation;
    if (isDirectStateSub(meta)) return true;
    for (int i = 0; i < state_subs_->length(); ++i)
        if (meta_at(state_subs_, i)->isProperStateSub(meta, generation)) return true;
    if (posed_) return posed_->isProperStateSub(meta, generation);
    return false;
}

// Follows behaviour links alone: neither state subs nor the posed meta are visited.
bool VNKMeta::isProperBehaviourSub(VNKMeta* meta, int generation) {
    if (mark == generation) return false;
    mark = generation;
    if (isDirectBehaviourSub(meta)) return true;
    for (int i = 0; i < behaviour_subs_->length(); ++i)
        if (meta_at(behaviour_subs_, i)->isProperBehaviourSub(meta, generation)) return true;
    return false;
}

// A direct super matches when it is the meta itself or lies below it. Matches are put in front, so
// supers A and B that both lead to the meta give the list B, A; with no match the answer is null.
// Each test uses the form that takes a new generation, since marks left by the previous test would
// hide metas from it.
ZSCons* VNKMeta::directSuperForProperSuper(VNKMeta* meta) {
    ZSLocal<ZSCons> result;
    ZSVector* lists[2] = {state_supers_, behaviour_supers_};
    for (ZSVector* supers : lists)
        for (int i = 0; i < supers->length(); ++i) {
            VNKMeta* super = meta_at(supers, i);
            if (super == meta || meta->isProperSub(super))
                result = ZSCons::cons(super, result.get());
        }
    return result;
}

// --- Posing -------------------------------------------------------------------

void VNKMeta::setPoser(VNKMeta* poser) {
    // A further poser goes to the end of the chain: if P poses for C, then C->setPoser(Q) makes P
    // the one posed by Q. The poser must not be on the chain already, or posedSelf() would never
    // end; posingChainHolds() tells.
    if (poser_) {
        poser_->setPoser(poser);
        return;
    }
    poser_.set(this, poser);
    poser->setPosed(this);
}

VNKMeta* VNKMeta::posedSelf() { return poser_ ? poser_->posedSelf() : this; }

VNKMeta* VNKMeta::posedSelfNot(VNKMeta* meta) {
    // Stops just before the given meta: on the chain C, P, Q, asking C for the end that is not Q
    // answers P. The receiver itself is not compared.
    if (!poser_ || poser_ == meta) return this;
    return poser_->posedSelfNot(meta);
}

bool VNKMeta::posingChainHolds(VNKMeta* meta) {
    for (VNKMeta* m = this; m; m = m->poser_)
        if (m == meta) return true;
    return false;
}

// --- Printing and the collector -----------------------------------------------

void VNKMeta::print(ZSObject* stream, bool) {
    formac(stream, "#<%s %lx %@>", zsClass()->name, (unsigned long)this, vnkName()->internal());
}

// A new reference field of the class has to be marked here as well, or the collector does not
// learn of it from this object.
void VNKMeta::gcReference() {
    unit_.mark();
    class_.mark();
    main_.mark();
    extensions_.mark();
    all_extensions_.mark();
    state_supers_.mark();
    state_subs_.mark();
    behaviour_supers_.mark();
    behaviour_subs_.mark();
    poser_.mark();
    posed_.mark();
    Super::gcReference();
}

void VNKClass::gcReference() {
    instance_.mark();
    Super::gcReference();
}

// The two sides of every class (the class meta and the instance meta), their
// registries, the state and behaviour graphs and the posing links.
#pragma once

#include "unitinfo/VNKEntity.h"

class ZSCons;
class ZSDictionary;
class ZSEnumerator;
class VNKClass;
class VNKInstance;

// Every meta (alternating instance, class), the class metas, the instance
// metas, in order of creation; made on first use and locked.
// Each makes the class entries of unit files not made yet first.
ZSVector* vnk_all_metas();
ZSVector* vnk_all_classes();
ZSVector* vnk_all_instances();
// The metas made so far: the classes of unit entries not made yet are not
// there (they have no extension loaded, no variable, no method).
ZSVector* vnk_metas_made();
// Forgets every meta (vnk_reset_model).
void vnk_forget_metas();
// The generation counter of every walk over metas (pre-incremented).
extern int vnk_meta_mark;

class VNKMeta : public VNKEntity {
    ZS_CLASS(VNKMeta, VNKEntity)
public:
    ZSRef<VNKUnit> unit_;
    ZSRef<VNKMeta> class_;
    ZSRef<VNKExtension> main_;
    ZSRef<ZSDictionary> extensions_;
    ZSRef<ZSVector> all_extensions_;
    ZSRef<ZSVector> state_supers_;
    ZSRef<ZSVector> state_subs_;
    ZSRef<ZSVector> behaviour_supers_;
    ZSRef<ZSVector> behaviour_subs_;
    ZSRef<VNKMeta> poser_;
    ZSRef<VNKMeta> posed_;
    int mark = 0;

    // Makes both sides of a new class; answers the instance meta. The class
    // is not entered in the unit (VNKUnit::metaWithName does that).
    static VNKInstance* instanceAndClassWithName(ZSString* name, VNKUnit* unit);
    static ZSEnumerator* metas();
    static int numMetas();

    VNKMeta* initWithName(ZSString* name, VNKUnit* unit);

    VNKUnit* unit() const { return unit_; }
    VNKMeta* itsClass() const { return class_; }
    void setClass(VNKMeta* meta) { class_.set(this, meta); }
    virtual bool classp() const { return false; }
    // The instance side; on anything but a class meta a counted error.
    virtual VNKInstance* instance();

    ZSVector* extensions() const { return all_extensions_; }
    VNKExtension* extensionNamed(ZSString* name) const;
    void addExtension(VNKExtension* extension);
    VNKExtension* mainExtension() const { return main_; }

    ZSVector* stateSupers() const { return state_supers_; }
    ZSVector* stateSubs() const { return state_subs_; }
    ZSVector* behaviourSupers() const { return behaviour_supers_; }
    ZSVector* behaviourSubs() const { return behaviour_subs_; }
    int numStateSupers() const;
    int numStateSubs() const;
    int numBehaviourSupers() const;
    int numBehaviourSubs() const;
    void addStateSuper(VNKMeta* super);
    void addStateSub(VNKMeta* sub);
    void addBehaviourSuper(VNKMeta* super);
    void addBehaviourSub(VNKMeta* sub);
    bool isDirectStateSub(VNKMeta* meta) const;
    bool isDirectBehaviourSub(VNKMeta* meta) const;
    bool isDirectSub(VNKMeta* meta) const;

    // Whether the meta lies below the receiver (a fresh generation each).
    bool isProperSub(VNKMeta* meta);
    bool isProperStateSub(VNKMeta* meta);
    bool isProperBehaviourSub(VNKMeta* meta);
    bool isProperSub(VNKMeta* meta, int generation);
    bool isProperStateSub(VNKMeta* meta, int generation);
    bool isProperBehaviourSub(VNKMeta* meta, int generation);
    // The direct supers through which the meta is reached, last match first.
    ZSCons* directSuperForProperSuper(VNKMeta* meta);

    VNKMeta* poser() const { return poser_; }
    VNKMeta* posed() const { return posed_; }
    void setPoser(VNKMeta* poser);
    void setPosed(VNKMeta* meta) { posed_.set(this, meta); }
    VNKMeta* posedSelf();
    VNKMeta* posedSelfNot(VNKMeta* meta);
    // Whether the meta is the receiver or lies on its poser chain.
    bool posingChainHolds(VNKMeta* meta);

    // Generated C names.
    ZSString* qualifiedExternalName();
    ZSString* outputTypeName();
    ZSString* definitionName();
    ZSString* referenceName();
    ZSString* extensionsDescriptionName();
    virtual ZSString* metaDefinitionName();
    virtual ZSString* metaReferenceName();
    virtual ZSString* metaTypeName();
    ZSString* outputSuperReference(VNKMeta* super);

    // "#<CLASS ADDRESS NAME>".
    void print(ZSObject* stream, bool quoted) override;
    void gcReference() override;
};

class VNKClass : public VNKMeta {
    ZS_CLASS(VNKClass, VNKMeta)
public:
    ZSRef<VNKInstance> instance_;

    static VNKClass* metaWithName(ZSString* name, VNKUnit* unit);
    static ZSEnumerator* classes();

    bool classp() const override { return true; }
    VNKInstance* instance() override { return instance_; }
    void setInstance(VNKInstance* meta) { instance_.set(this, meta); }
    ZSString* metaDefinitionName() override;
    ZSString* metaReferenceName() override;
    ZSString* metaTypeName() override;
    void gcReference() override;
};

class VNKInstance : public VNKMeta {
    ZS_CLASS(VNKInstance, VNKMeta)
public:
    static VNKInstance* metaWithName(ZSString* name, VNKUnit* unit);
    static ZSEnumerator* instances();
};

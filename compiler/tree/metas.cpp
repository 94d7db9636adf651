/*
 * Answers type and name questions about a class or instance by walking the structure the library
 * keeps for it, and writes the C declarations of its objects. The recursive walks over supers
 * share one scheme: the outermost call increments vnk_meta_mark, and each meta stores that number
 * when visited, so a meta reachable by several paths is handled once. As a meta has a single mark,
 * a walk started inside another overwrites the outer one's marks. Ordinary lookups by name begin
 * at the posing meta, while the writers of declarations use the meta itself.
 */
#include "compiler/tree/metas.h"

#include <vector>

#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/signatures.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCMeta);
ZS_DEFINE_CLASS(KLCClass);
ZS_DEFINE_CLASS(KLCInstance);
ZS_DEFINE_CLASS(KLCMetaRef);

KLCMeta* klc_meta(VNKMeta* meta) { return meta ? meta->semanticsAs<KLCMeta>() : nullptr; }

namespace {
VNKMeta* vnk_at(ZSVector* v, int i) { return static_cast<VNKMeta*>(v->_elementAtIndex(i)); }

KLCExtension* extension_at(VNKMeta* meta, int i) {
    VNKExtension* e = static_cast<VNKExtension*>(meta->extensions()->_elementAtIndex(i));
    return klc_extension(e);
}
} // namespace

// --- Class operations ----------------------------------------------------------

void KLCMeta::startUp() {
    if (KLCMeta* top = klc_meta(vnk_top_instance)) top->setDefined(true);
}

// Only metas made so far: a class entry not made yet has no methods. A class
// made meanwhile has none either, and could shift those left to visit.
void KLCMeta::resolveIdentifiers() {
    ZSVector* all = vnk_metas_made();
    std::vector<VNKMeta*> metas;
    metas.reserve(size_t(all->length()));
    for (int i = 0; i < all->length(); ++i)
        metas.push_back(vnk_at(all, i));
    for (VNKMeta* m : metas)
        if (KLCMeta* meta = klc_meta(m)) meta->resolveMetaIdentifiers();
}

// --- Identity and type answers -------------------------------------------------

KLCMeta* KLCMeta::initWithStructure(VNKMeta* meta) {
    initWithName(meta->vnkName()->internal());
    structure_.set(this, meta);
    return this;
}

KLCType* KLCMeta::instance() { return klc_meta(structure_->instance()); }
KLCType* KLCMeta::itsClass() { return klc_meta(structure_->itsClass()); }
// Both sides of a class give the same answer, which lets searchEntityNamed compare classes without
// regard to the side.
KLCMeta* KLCMeta::classSide() { return classp() ? this : klc_meta(structure_->itsClass()); }

// Falls back to the meta itself when the poser has no companion, so callers can use the result
// unchecked.
KLCMeta* KLCMeta::posedSelf() {
    KLCMeta* posed = klc_meta(structure_->posedSelf());
    return posed ? posed : this;
}

// The answer is 0 for the same meta or a related one and -1 for everything else, including null
// and types that are not metas. No distance is counted, so near and remote relatives rank alike.
int KLCMeta::matchesConvertibly(KLCType* type) {
    if (type == this) return 0;
    KLCMeta* meta = type ? type->asMeta() : nullptr;
    if (!meta) return -1;
    return structure_->isProperSub(meta->structure_) ? 0 : -1;
}

// The question is handed to the other type with this meta as argument, so types that are not metas
// can answer in their own way. Between two metas the answer comes from matchesExactlyMeta.
KLCType* KLCMeta::matchesExactly(KLCType* type) {
    if (type == this) return this;
    return type ? type->matchesExactlyMeta(this) : nullptr;
}

// Tries the relation in both directions and returns whichever of the two is the proper sub;
// unrelated metas give null.
KLCType* KLCMeta::matchesExactlyMeta(KLCMeta* meta) {
    if (structure_->isProperSub(meta->structure_)) return this;
    if (meta->structure_->isProperSub(structure_)) return meta;
    return nullptr;
}

// A cast is accepted in either direction along the hierarchy, but not between unrelated metas and
// not to null.
bool KLCMeta::validCastTo(KLCType* type) {
    if (type == this) return true;
    KLCMeta* meta = type ? type->asMeta() : nullptr;
    if (!meta) return false;
    return structure_->isProperSub(meta->structure_) || meta->structure_->isProperSub(structure_);
}

ZSString* KLCMeta::frobnicatedName() { return ZSString::stringWithCString("r"); }
ZSString* KLCMeta::outputTypeName() { return structure_->outputTypeName(); }
ZSString* KLCMeta::outputCastName() { return ZSString::stringWithCString("void *"); }
ZSString* KLCMeta::outputTypeEncoding() { return ZSString::stringWithCString("PYM_TE_REFERENCE"); }

ZSString* KLCMeta::typeInfo() {
    return vnk_format("(%s %# %#)", classp() ? "class" : "instance",
                      structure_->unit()->vnkName()->internal(), structure_->vnkName()->internal());
}

void KLCMeta::description(ZSObject* stream) {
    KLCEntity::description(stream);
    formac(stream, " %@", vnk_meta_description(structure_));
}

void KLCMeta::setForeign(ZSObject* foreign) {
    foreign_.set(this, foreign);
    setDefined(true);
}

void KLCInstance::setForeign(ZSObject*) {
    internal_error("meaningless foreign attribute for %@", vnk_meta_description(structure_));
}

// One reference node is kept per meta, so its declared flag holds for all uses and the extern is
// written once.
KLCMetaRef* KLCMeta::metaReference() {
    if (!reference_) reference_.set(this, KLCMetaRef::metaRefWithMeta(this));
    return reference_;
}

// --- C declarations ------------------------------------------------------------

void KLCMeta::compileDeclaration() {
    // For a class X the line reads "typedef struct X *X;": the bare name is the pointer and
    // "struct X" the object. The struct may still be incomplete here, which is enough for classes
    // that refer to each other.
    if (did_output_pointer_decl) return;
    did_output_pointer_decl = 1;
    ZSString* name = outputTypeName();
    klc_emit("typedef struct %@ *%@;\n", name, name);
}

KLCMeta* KLCMeta::precompile() {
    if (declarationOutputp()) return this;
    KLCSaved<VNKMeta*> saved(output_meta, structure_);
    // Set before any output, so that a variable whose type leads back to this class does not start
    // the declaration again.
    setDeclarationOutputP(true);
    compileDeclaration();
    // The extension structs must be complete before the object struct, which embeds them by value.
    // Each of the two walks takes a new generation; with a shared one the second would find the
    // metas already marked and write no fields.
    compileObjVarTypeDeclarations(++vnk_meta_mark);
    klc_emit("struct %@\n{\n", outputTypeName());
    compileObjVarDeclarations(++vnk_meta_mark);
    klc_emit("};\n");
    klc_emit("extern struct pym_class %@;\n", structure_->metaDefinitionName());
    return this;
}

// Tests and sets in one step, so it may be called only once per visit. With generation 7 the first
// call stores 7 and returns false, and a second returns true.
bool KLCMeta::entered(int generation) {
    if (mark == generation) return true;
    mark = generation;
    return false;
}

void KLCMeta::compileObjVarTypeDeclarations(int generation) {
    // The mark covers this walk, the flag all walks: a super shared by two classes must have its
    // extension structs defined only once in the C text. Its own supers were written along with
    // it, so they can be skipped as well.
    if (mark == generation || did_output_extension_declarations) return;
    mark = generation;
    did_output_extension_declarations = 1;
    ZSVector* supers = structure_->stateSupers();
    for (int i = 0; i < supers->length(); ++i)
        klc_meta(vnk_at(supers, i))->compileObjVarTypeDeclarations(generation);
    // Each meta's variables are declared in its own terms, as the resolver's
    // header declares them.
    KLCSaved<VNKMeta*> saved(output_meta, structure_);
    for (int i = 0; i < structure_->extensions()->length(); ++i)
        if (KLCExtension* e = extension_at(structure_, i)) e->compileObjVarTypeDeclarations();
}

// There is no lasting flag here, because every object struct repeats the inherited fields. Supers
// come first: if D has supers B and C, both on A, the order is A, B, C, D, with A appearing once.
// Code that depends on the layout relies on this order.
void KLCMeta::compileObjVarDeclarations(int generation) {
    if (entered(generation)) return;
    ZSVector* supers = structure_->stateSupers();
    for (int i = 0; i < supers->length(); ++i)
        klc_meta(vnk_at(supers, i))->compileObjVarDeclarations(generation);
    for (int i = 0; i < structure_->extensions()->length(); ++i) {
        KLCExtension* e = extension_at(structure_, i);
        if (e && e->hasVariables())
            klc_emit("struct %@ %@;\n", e->structure()->outputExtensionStructName(),
                     e->structure()->outputExtensionFieldName());
    }
}

void KLCMeta::compileSuperReferenceDeclaration(KLCMeta* super) {
    // The list is created at the first declaration. It both prevents a second extern for the same
    // super and supplies the super-refs entry of dumpInfo.
    if (!super_refs_) super_refs_.set(this, ZSVector::vector());
    if (super_refs_->_indexOfElementIdenticalTo(super) >= 0) return;
    super_refs_->addElement(super);
    klc_emit("extern struct %@ *%@;\n", vnk_state_class_main->outputExtensionStructName(),
             structure_->outputSuperReference(super->structure_));
}

void KLCMeta::dumpInfo(ZSObject* stream) {
    klc_write(stream, "\n (supers");
    ZSVector* supers = structure_->stateSupers();
    for (int i = 0; i < supers->length(); ++i)
        klc_write(stream, "\n  (%# %#)", vnk_at(supers, i)->unit()->vnkName()->internal(),
                  vnk_at(supers, i)->vnkName()->internal());
    // State supers were written as a plain pair of unit and name; behaviour supers also carry the
    // word class or instance, since typeInfo writes them.
    supers = structure_->behaviourSupers();
    for (int i = 0; i < supers->length(); ++i)
        klc_write(stream, "\n  %@", klc_meta(vnk_at(supers, i))->typeInfo());
    klc_write(stream, ")");
    if (super_refs_ && super_refs_->length()) {
        klc_write(stream, "\n (super-refs");
        for (int i = 0; i < super_refs_->length(); ++i)
            klc_write(stream, "\n  %@",
                      static_cast<KLCMeta*>(super_refs_->_elementAtIndex(i))->typeInfo());
        klc_write(stream, ")");
    }
}

// --- Method lookup ---------------------------------------------------------------

ZSCons* KLCMeta::methodsNamed(ZSVector* nameParts, KLCMeta* sender, bool super, KLCMeta* confined) {
    // The recursion extends this local through its address while it allocates, so the variable is
    // protected from the collector for the whole walk.
    ZSCons* list = nullptr;
    ZSProtectVars keep(reinterpret_cast<ZSObject**>(&list), 1);
    // A super call starts at this meta itself and an ordinary one at its poser.
    KLCMeta* start = super ? this : posedSelf();
    start->collectMethods(&list, nameParts, sender, super, confined, ++vnk_meta_mark);
    return list;
}

void KLCMeta::collectMethods(ZSCons** list, ZSVector* nameParts, KLCMeta* sender, bool super,
                             KLCMeta* confined, int generation) {
    if (entered(generation)) return;
    // A super call skips the meta's own extensions. The recursion below passes false and a null
    // confined, so both restrictions apply to the starting meta only.
    if (!super)
        for (int i = 0; i < structure_->extensions()->length(); ++i)
            if (KLCExtension* e = extension_at(structure_, i))
                e->methodsNamed(nameParts, sender, list);
    bool direct = false;
    ZSVector* lists[2] = {structure_->stateSupers(), structure_->behaviourSupers()};
    for (ZSVector* supers : lists)
        for (int i = 0; i < supers->length(); ++i) {
            VNKMeta* s = vnk_at(supers, i);
            // A confined call follows just the named super and must find it among the direct ones;
            // the variable direct records that for the error after the loops.
            if (confined && s != confined->structure_) continue;
            direct = true;
            VNKMeta* posed = s->posedSelf();
            // The poser is searched before the super it replaces. If it inherits from that super,
            // the second call finds the mark set and returns at once.
            klc_meta(posed)->collectMethods(list, nameParts, sender, false, nullptr, generation);
            if (posed != s)
                klc_meta(s)->collectMethods(list, nameParts, sender, false, nullptr, generation);
        }
    if (confined && super && !direct)
        ::error("%@ is not a direct super of %@", type_description(confined),
                type_description(sender));
}

KLCMethod* KLCMeta::searchSimilarMethod(KLCMethod* method) {
    return posedSelf()->similarMethod(method, ++vnk_meta_mark);
}

// Depth first, with own extensions before supers and state supers before behaviour supers; the
// first match ends the search. Posers count only at the start, in searchSimilarMethod, not for the
// supers.
KLCMethod* KLCMeta::similarMethod(KLCMethod* method, int generation) {
    if (entered(generation)) return nullptr;
    for (int i = 0; i < structure_->extensions()->length(); ++i)
        if (KLCExtension* e = extension_at(structure_, i))
            if (KLCMethod* m = e->searchSimilarMethod(method)) return m;
    ZSVector* lists[2] = {structure_->stateSupers(), structure_->behaviourSupers()};
    for (ZSVector* supers : lists)
        for (int i = 0; i < supers->length(); ++i)
            if (KLCMethod* m = klc_meta(vnk_at(supers, i))->similarMethod(method, generation))
                return m;
    return nullptr;
}

ZSVector* KLCMeta::collectConditions(bool pre, KLCMethod* method) {
    // Stays null when no extension has a condition for the method, so callers must expect null and
    // not an empty vector. The meta's own conditions precede inherited ones.
    ZSVector* found = nullptr;
    ZSProtectVars keep(reinterpret_cast<ZSObject**>(&found), 1);
    conditions(&found, pre, method, ++vnk_meta_mark);
    return found;
}

void KLCMeta::conditions(ZSVector** found, bool pre, KLCMethod* method, int generation) {
    if (entered(generation)) return;
    for (int i = 0; i < structure_->extensions()->length(); ++i)
        if (KLCExtension* e = extension_at(structure_, i))
            if (KLCTop* c = e->collectConditions(pre, method)) {
                if (!*found) *found = ZSVector::vector();
                (*found)->addElement(c);
            }
    ZSVector* lists[2] = {structure_->stateSupers(), structure_->behaviourSupers()};
    for (ZSVector* supers : lists)
        for (int i = 0; i < supers->length(); ++i)
            klc_meta(vnk_at(supers, i))->conditions(found, pre, method, generation);
}

// --- Variables and constants ---------------------------------------------------

KLCTop* KLCMeta::entityNamed(ZSString* name, bool variables, bool constants) {
    // A find in the current extension wins at once. Otherwise the first find is held, and one from
    // the main extension gives way to the next. If main, A and B declare the name in that order,
    // the result is A from elsewhere, but B while B is being compiled.
    KLCTop* held = nullptr;
    bool heldMain = false;
    for (int i = 0; i < structure_->extensions()->length(); ++i) {
        KLCExtension* e = extension_at(structure_, i);
        if (!e) continue;
        // Within one extension a variable hides a constant of the same name.
        KLCTop* found = variables ? e->variableNamed(name) : nullptr;
        if (!found && constants) found = e->constantNamed(name);
        if (!found) continue;
        if (e->structure() == current_extension) return found;
        if (!held || heldMain) {
            held = found;
            heldMain = e->structure()->isMainExtension();
        }
    }
    return held;
}

KLCTop* KLCMeta::searchEntity(ZSString* name, bool supers, int generation, bool variables,
                              bool constants) {
    if (entered(generation)) return nullptr;
    KLCTop* found = entityNamed(name, variables, constants);
    if (found || !supers) return found;
    // State supers go first because a meta is searched once per walk: one reached first as a
    // behaviour super would have its variables passed over.
    ZSVector* state = structure_->stateSupers();
    for (int i = 0; i < state->length(); ++i)
        if ((found = klc_meta(vnk_at(state, i))
                         ->searchEntity(name, supers, generation, variables, constants)))
            return found;
    // Behaviour supers contribute constants only.
    ZSVector* behaviour = structure_->behaviourSupers();
    for (int i = 0; i < behaviour->length(); ++i)
        if ((found = klc_meta(vnk_at(behaviour, i))
                         ->searchEntity(name, supers, generation, false, constants)))
            return found;
    return nullptr;
}

KLCTop* KLCMeta::searchEntityNamedUnchecked(ZSString* name, bool supers, bool cls, bool variables,
                                            bool constants) {
    int generation = ++vnk_meta_mark;
    KLCTop* found = posedSelf()->searchEntity(name, supers, generation, variables, constants);
    // The class side is tried only when the first search fails. It shares the generation, so metas
    // already searched are not searched again.
    if (!found && cls)
        if (KLCMeta* side = klc_meta(structure_->itsClass()))
            found = side->posedSelf()->searchEntity(name, supers, generation, variables, constants);
    return found;
}

KLCTop* KLCMeta::searchEntityNamed(ZSString* name, bool supers, bool cls, bool variables,
                                   bool constants) {
    KLCTop* found = searchEntityNamedUnchecked(name, supers, cls, variables, constants);
    // Only the declaring class may use a private entity, from either of its sides; subclasses are
    // refused too. Entities without an extension are not checked. After the error the entity is
    // still returned, so the caller can carry on.
    if (found && found->protection() == KLC_PRIVATE && found->extension()) {
        KLCMeta* declaring = klc_meta(found->extension()->structure()->meta())->classSide();
        if (classSide() != declaring) {
            ::error("disallowed access to PRIVATE `%@'", name);
            error_at(found, "which was declared here");
        }
    }
    return found;
}

void KLCMeta::resolveMetaIdentifiers() {
    for (int i = 0; i < structure_->extensions()->length(); ++i)
        if (KLCExtension* e = extension_at(structure_, i)) e->resolveIdentifiers(this);
}

void KLCMeta::gcReference() {
    structure_.mark();
    reference_.mark();
    super_refs_.mark();
    foreign_.mark();
    Super::gcReference();
}

// --- KLCMetaRef ----------------------------------------------------------------

KLCMetaRef* KLCMetaRef::metaRefWithMeta(KLCMeta* meta) {
    return gcAlloc<KLCMetaRef>()->initWithMeta(meta);
}

KLCMetaRef* KLCMetaRef::initWithMeta(KLCMeta* meta) {
    // The node's type doubles as its link to the meta: meta() reads it back from type_.
    initWithType(meta);
    return this;
}

ZSObject* KLCMetaRef::outputReference() { return meta()->structure()->referenceName(); }

KLCTop* KLCMetaRef::precompile() {
    if (declaredp()) return this;
    setDeclared(true);
    // Writes the object struct ahead of the extern that names it. KLCMeta::precompile returns the
    // meta itself, so meta() still works afterwards.
    setType(meta()->precompile());
    VNKMeta* structure = meta()->structure();
    // Only class objects have references (the resolver defines no other).
    if (!structure->classp()) {
        internal_error("no object reference for %@", vnk_meta_description(structure));
        return this;
    }
    klc_emit("extern struct %@ *%@;\n", structure->outputTypeName(), structure->referenceName());
    return this;
}

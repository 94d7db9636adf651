// Object structures, dispatch and offset tables and class records of the
// metas, in the definition header and C file.
#include <string>
#include <unordered_set>

#include "foundation/ZSCons.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "resolver/resolver.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

// Grows at the front: write_super_reference conses each pair on, so the list runs from the newest
// reference to the oldest.
ZSCons* super_reference_pairs = nullptr;
// Text of one field of a class record. VRZMeta::compileDefinition sets it around its walk over the
// parts, and VRZExtension::compileDefinitionPart reads it at the bottom of that walk. It has to be
// back at "0" before the next record is written.
static const char* explicit_mark_text = "0";

// Takes the element as it stands, with no regard to posing; walks that must follow an object's
// real layout use state_super_at instead.
static VRZMeta* meta_at(ZSVector* v, int i) {
    return rz(static_cast<VNKMeta*>(v->_elementAtIndex(i)));
}
// The state super whose members an object of T holds for super I: the class
// that finally poses as it (a sub of a posed class holds the poser's
// variables too, as the posed class's own objects do), but for T itself and
// the classes it poses as, which hold the super as it is.
static VRZMeta* state_super_at(VNKMeta* t, int i) {
    return rz(static_cast<VNKMeta*>(t->stateSupers()->_elementAtIndex(i))->posedSelfNot(t));
}
static VRZExtension* extension_at(ZSVector* v, int i) {
    return static_cast<VNKExtension*>(v->_elementAtIndex(i))->semanticsAs<VRZExtension>();
}
// A null vector counts as empty, so callers loop over optional vectors without testing them first.
static int length_of(ZSVector* v) { return v ? v->length() : 0; }

// False for every meta unless the run is for a single unit. Metas of the built-in unit count as
// the run's own when that single unit is the base unit.
bool VRZMeta::foreign() const {
    if (!single_unit) return false;
    VNKUnit* unit = structure_->unit();
    if (unit == single_unit) return false;
    return !(unit == vnk_builtin_unit && single_unit_is_base);
}

bool VRZMeta::outside() const {
    return foreign() || (app_units && app_units->memq(structure_->unit()));
}

// --- Header -------------------------------------------------------------------------

ZSObject* VRZMeta::compileReferenceDeclaration(ZSObject* stream) {
    if (declared_ref) return stream;
    // dontCompileReferenceDeclaration sets this same flag, which suppresses the typedef for a meta
    // without writing it.
    declared_ref = 1;
    ZSString* type = structure_->outputTypeName();
    formac(stream, "typedef struct %@ *%@;\n", type, type);
    return stream;
}

// Writes the meta's struct after everything it depends on. C needs a complete type for each
// by-value member, so the extension structs of this meta, its state supers and its posed self are
// written before the body that holds them.
ZSObject* VRZMeta::compileDeclaration(ZSObject* stream) {
    if (declared_str) return stream;
    // Set before the recursion, so that a walk that comes back to this meta returns at once
    // instead of looping.
    declared_str = 1;
    if (!declared_ref) compileReferenceDeclaration(stream);
    VNKMeta* t = structure_;
    ZSVector* extensions = t->extensions();
    for (int i = 0; i < length_of(extensions); ++i)
        extension_at(extensions, i)->compileTypeDeclaration(stream);
    for (int i = 0; i < t->numStateSupers(); ++i)
        meta_at(t->stateSupers(), i)->compileDeclaration(stream);
    rz(t->posedSelf())->compileDeclaration(stream);
    // The supers and the posed self have been visited by now, but a foreign meta's own struct is
    // left out. The test is foreign(), not outside(), so metas of app_units still get their
    // struct.
    if (foreign()) return stream;
    ZSString* type = t->outputTypeName();
    formac(stream, "struct %@\n{\n", type);
    // The members come from the class that finally poses as this one, under this meta's own type
    // name. If P poses as A, the struct of A lists the members of P. The increment opens a fresh
    // generation, which makes all older marks stale.
    rz(t->posedSelf())->compileExtensionsDeclaration(stream, ++vnk_meta_mark);
    formac(stream, "};\n\n");
    formac(stream, "extern struct %@ *%@;\n", type, t->referenceName());
    // Class sides also have static records. These names have to match the ones that the two
    // compileDefinition methods define.
    if (t->classp()) {
        ZSString* state = vnk_state_class->outputTypeName();
        formac(stream, "extern struct %@ *%@;\n", state, t->metaReferenceName());
        formac(stream, "extern struct %@ %@;\n", type, t->definitionName());
        formac(stream, "extern struct %@ %@;\n", state, t->metaDefinitionName());
    }
    return stream;
}

// Lists members with supers first, each meta once per generation. With D over B and C, both over A
// and none posed, the walk gives A, B, C, D: A is marked when C reaches it. The other state-super
// walks here use the same order, and the positional initialisers of class records depend on it.
ZSObject* VRZMeta::compileExtensionsDeclaration(ZSObject* stream, int generation) {
    if (mark == generation) return stream;
    mark = generation;
    VNKMeta* t = structure_;
    for (int i = 0; i < t->numStateSupers(); ++i)
        state_super_at(t, i)->compileExtensionsDeclaration(stream, generation);
    ZSVector* extensions = t->extensions();
    for (int i = 0; i < length_of(extensions); ++i)
        extension_at(extensions, i)->compileDeclaration(stream);
    return stream;
}

ZSObject* VRZExtension::compileDeclaration(ZSObject* stream) {
    if (single_unit) loadIfNeeded();
    // An extension without output_var_decl_ has no member in the struct. compileDefinitionPart and
    // structure_members make the same test; if one of them changed alone, records or offsets would
    // no longer fit the struct.
    if (output_var_decl_)
        formac(stream, "struct %@ %@;\n", structure_->outputExtensionStructName(),
               structure_->outputExtensionFieldName());
    return stream;
}

// --- Walks ------------------------------------------------------------------------------

ZSVector* VRZMeta::addExtensionDescriptions(ZSVector* list, int generation) {
    if (mark == generation) return list;
    mark = generation;
    VNKMeta* t = structure_;
    for (int i = 0; i < t->numStateSupers(); ++i)
        list = state_super_at(t, i)->addExtensionDescriptions(list, generation);
    if (!list) list = ZSVector::vector();
    ZSVector* extensions = t->extensions();
    for (int i = 0; i < length_of(extensions); ++i)
        list->addElement(extension_at(extensions, i));
    return list;
}

ZSVector* VRZExtension::addReferenceVariables(ZSVector* list) {
    ZSVector* vars = structure_->variableVector();
    for (int i = 0; i < length_of(vars); ++i) {
        VNKVariable* var = static_cast<VNKVariable*>(vars->_elementAtIndex(i));
        // A variable typed by a meta has that meta's companion as its type, while basic types are
        // symbols and fail the cast.
        if (zs_cast<VRZMeta>(var->type())) {
            // The list is made on first need, so a null result means no reference variables;
            // length_of then gives 0 for the table header.
            if (!list) list = ZSVector::vector();
            list->addElement(var);
        }
    }
    return list;
}

ZSVector* VRZMeta::addReferenceVariables(ZSVector* list, int generation) {
    if (mark == generation) return list;
    mark = generation;
    VNKMeta* t = structure_;
    for (int i = 0; i < t->numStateSupers(); ++i)
        list = state_super_at(t, i)->addReferenceVariables(list, generation);
    ZSVector* extensions = t->extensions();
    for (int i = 0; i < length_of(extensions); ++i)
        list = extension_at(extensions, i)->addReferenceVariables(list);
    return list;
}

bool VRZExtension::hasPointers() const {
    ZSVector* vars = structure_->variableVector();
    // Types are compared by identity with the interned symbol, so the keywords must have been
    // interned before this runs. Static variables count as well as instance variables.
    for (int i = 0; i < length_of(vars); ++i)
        if (static_cast<VNKVariable*>(vars->_elementAtIndex(i))->type() ==
            static_cast<ZSObject*>(kw.t_pointer))
            return true;
    if (ZSEnumerator* statics = structure_->staticVariables())
        for (ZSObject* v; zs_next(statics, v);)
            if (static_cast<VNKVariable*>(v)->type() == static_cast<ZSObject*>(kw.t_pointer))
                return true;
    return false;
}

// Starts a generation of its own. Calling it in the middle of another marking walk would restamp
// metas and let that walk visit them twice.
bool VRZMeta::hasPointers() { return hasPointers(++vnk_meta_mark); }

bool VRZMeta::hasPointers(int generation) {
    // False is right for a meta seen before: had it held a pointer, the walk would have ended with
    // true at that point.
    if (mark == generation) return false;
    mark = generation;
    VNKMeta* t = structure_;
    for (int i = 0; i < t->numStateSupers(); ++i)
        if (state_super_at(t, i)->hasPointers(generation)) return true;
    ZSVector* extensions = t->extensions();
    for (int i = 0; i < length_of(extensions); ++i)
        if (extension_at(extensions, i)->hasPointers()) return true;
    return false;
}

// The extensions that have a member in the meta's object structure: those
// the structure's own walk declares.
static void structure_members(VRZMeta* m, int generation,
                              std::unordered_set<VRZExtension*>* members) {
    if (m->mark == generation) return;
    m->mark = generation;
    VNKMeta* t = m->structure();
    for (int i = 0; i < t->numStateSupers(); ++i)
        structure_members(state_super_at(t, i), generation, members);
    ZSVector* extensions = t->extensions();
    for (int i = 0; i < length_of(extensions); ++i) {
        VRZExtension* x = extension_at(extensions, i);
        if (x->output_var_decl_) members->insert(x);
    }
}

// --- Tables ------------------------------------------------------------------------------

static void write_metas(ZSObject* stream, const char* prefix, VNKMeta* t, ZSVector* state,
                        ZSVector* behaviour) {
    // With no supers or subs nothing is written at all. write_links tests the same counts through
    // has_supers and has_subs and puts 0 there, so no record names a table that does not exist.
    // Two state and one behaviour super give the header {3, 0}.
    int n = length_of(state) + length_of(behaviour);
    if (!n) return;
    formac(stream, "struct pym_metas %s%@ = {{%d, 0}, {", prefix, t->metaDefinitionName(), n);
    for (int i = 0; i < length_of(state); ++i)
        formac(stream, "\n(void *) &%@,",
               static_cast<VNKMeta*>(state->_elementAtIndex(i))->metaDefinitionName());
    for (int i = 0; i < length_of(behaviour); ++i)
        formac(stream, "\n(void *) &%@,",
               static_cast<VNKMeta*>(behaviour->_elementAtIndex(i))->metaDefinitionName());
    formac(stream, "\n}};\n");
}

static bool has_supers(VNKMeta* t) { return t->numStateSupers() + t->numBehaviourSupers(); }
static bool has_subs(VNKMeta* t) { return t->numStateSubs() + t->numBehaviourSubs(); }

// Writes the tables of all supers first, then its own, once per meta. When app_unit is set, the
// dispatch, offset, link and extension-list tables are skipped and just the extension descriptions
// go out; the records then hold zeros in those places.
ZSObject* VRZMeta::compileTables(ZSObject* stream) {
    if (flag0) return stream;
    flag0 = 1;
    VNKMeta* t = structure_;
    for (int i = 0; i < t->numStateSupers(); ++i)
        meta_at(t->stateSupers(), i)->compileTables(stream);
    for (int i = 0; i < t->numBehaviourSupers(); ++i)
        meta_at(t->behaviourSupers(), i)->compileTables(stream);
    ZSString* type = t->outputTypeName();
    if (!app_unit) {
        // The dispatch table below reads the bucket numbers, so they must be computed first.
        if (!flag1) compileBuckets(stream);
        // Rounds up to whole rows of 16: 32 selectors need 2 rows, 33 need 3.
        int rowsNeeded = (VRZSelector::numSelectors() + 15) / 16;
        formac(stream, "struct pym_method_dispatch_table %s%@ = { {%d, 0}, \n{", "_mdt_", type,
               rowsNeeded);
        // Rows past the end of this meta's own rows point at bucket 0, which keeps the table at
        // full length for every selector identity.
        for (int i = 0; i < rowsNeeded; ++i)
            formac(stream, "%s&%s%s%d", i ? ",\n" : "", "_mdt_", "bucket_",
                   i < num_rows ? buckets[i] : 0);
        formac(stream, "\n}\n};\n");

        std::unordered_set<VRZExtension*> members;
        // Starts from the posed self because the struct's body was declared from it; an offset may
        // be taken just for a field that the struct has.
        structure_members(rz(t->posedSelf()), ++vnk_meta_mark, &members);
        ZSVector* identified = VRZExtension::extensions();
        // Slot 0 is a fixed 0, hence the extra entry: the extension at index k of the identified
        // list gets slot k + 1.
        formac(stream, "struct pym_extension_offset_table %s%@ = { {%d, 0}, \n{ 0", "_eot_", type,
               identified->length() + 1);
        // A row has an entry for every extension of the program and is
        // mostly zeros: their runs go out in one write each.
        ZSOutputStream* out = zs_output_stream(stream);
        std::string zeros;
        auto write_zeros = [&] {
            if (zeros.empty()) return;
            if (out)
                out->writeBytes(int(zeros.size()), zeros.data());
            else
                formac(stream, "%s", zeros.c_str());
            zeros.clear();
        };
        // Of four identified extensions with just the third in the object, the slots are 0, 0, 0,
        // its offset, 0, and the header says 5. A member without instance variables also gets 0.
        for (int k = 0; k < identified->length(); ++k) {
            VRZExtension* x = static_cast<VRZExtension*>(identified->_elementAtIndex(k));
            if (members.count(x) && x->hasInstanceVariables()) {
                // Pending zeros must go out before the offset, or the offset would land in an
                // earlier slot.
                write_zeros();
                formac(stream, ",\n(char *) &((struct %@ *) 0)->%@ - (char *) 0", type,
                       x->structure()->outputExtensionFieldName());
            } else {
                zeros += ", 0";
            }
        }
        // Writes the run of zeros after the last offset, which no later offset would flush.
        write_zeros();
        formac(stream, "\n}};\n");

        // This walk starts at the meta itself, not at its posed self. A posed class's record names
        // the tables of its poser, so each table describes the meta it is named after.
        ZSVector* refs = addReferenceVariables(nullptr, ++vnk_meta_mark);
        formac(stream, "struct pym_refvar_offset_table %s%@ = {{%d, 0}, \n{", "_rvo_", type,
               length_of(refs));
        for (int i = 0; i < length_of(refs); ++i) {
            VNKVariable* var = static_cast<VNKVariable*>(refs->_elementAtIndex(i));
            // The offset runs from the start of the object to the variable inside its extension's
            // member. It is the address of a field of a null object, so the C compiler can work it
            // out as a constant.
            formac(stream, "%s((char *) &(((struct %@ *) 0)->%@.%@) - (char *) 0)", i ? ",\n" : "",
                   type, var->extension()->outputExtensionFieldName(), var->outputName());
        }
        formac(stream, "}};\n");
    }

    // The descriptions cover the state supers' extensions too, while own keeps just those that
    // belong to this meta, for its extension list further down.
    ZSVector* described = addExtensionDescriptions(nullptr, ++vnk_meta_mark);
    ZSVector* own = ZSVector::vector();
    for (int i = 0; i < length_of(described); ++i) {
        VRZExtension* x = static_cast<VRZExtension*>(described->_elementAtIndex(i));
        // Extensions that live in a unit of app_units get neither a description nor a place in the
        // list.
        if (app_units && app_units->memq(x->structure()->container()->unit())) continue;
        x->compileExtensionDescription(stream);
        if (x->structure()->meta() == t) own->addElement(x);
    }
    if (app_unit) return stream;

    write_metas(stream, "_supers", t, t->stateSupers(), t->behaviourSupers());
    write_metas(stream, "_subs", t, t->stateSubs(), t->behaviourSubs());
    formac(stream, "struct pym_meta_extensions %@ = {{%d, 0},\n{", t->extensionsDescriptionName(),
           own->length());
    for (int i = 0; i < own->length(); ++i)
        formac(stream, i ? ",\n&%@" : "\n&%@",
               static_cast<VRZExtension*>(own->_elementAtIndex(i))
                   ->structure()
                   ->outputExtensionDescriptionName());
    formac(stream, "\n}};\n");
    return stream;
}

// ",\n" and the formatted name when the condition holds, else ",\n0".
static void name_or_zero(ZSObject* stream, bool cond, const char* fmt, ZSString* name) {
    if (cond)
        formac(stream, fmt, name);
    else
        formac(stream, ",\n0");
}

// The subs and supers lists of a class-information record and its four
// spare words.
static void write_links(ZSObject* stream, VNKMeta* meta, bool statically) {
    // The conditions mirror those of write_metas. When statically is false the tables were not
    // written, so both links are 0.
    name_or_zero(stream, statically && has_subs(meta), ",\n&_subs%@", meta->metaDefinitionName());
    name_or_zero(stream, statically && has_supers(meta), ",\n&_supers%@",
                 meta->metaDefinitionName());
    formac(stream, ",\n0,\n0,\n0,\n0");
}

// --- Records ------------------------------------------------------------------------------

ZSObject* VRZExtension::compileDefinitionPart(ZSObject* stream, VNKMeta* context, VNKMeta* poser,
                                              int generation) {
    if (mark == generation || !output_var_decl_) return stream;
    mark = generation;
    formac(stream, "{");
    // In this part the identity (name, meta record, reference) comes from context, the class being
    // defined, and the tables, size and links come from the instance side of poser. Objects of a
    // posed class thereby get the poser's layout and methods.
    if (structure_ == vnk_state_class_main) {
        VNKMeta* inst = poser->instance();
        ZSString* itype = inst->outputTypeName();
        bool statically = !app_unit;
        formac(stream, "&%@, %s", context->metaDefinitionName(), "KGC_ASI_CLASS_P");
        // The brace opened here stays open over all the fields that follow and is closed after the
        // links; both branches must open exactly one.
        if (statically)
            formac(stream, ",\n{&%s%@, &%s%@", "_mdt_", itype, "_eot_", itype);
        else
            formac(stream, ",\n{0, 0");
        formac(stream, ",\n0");
        ZSString* name = context->vnkName()->internal();
        formac(stream, ",\n{%#, %d}", name, name->length());
        name_or_zero(stream, statically, ",\n&_rvo_%@", itype);
        // The size is 0 when the instance side still has deferred methods, even if the tables are
        // there.
        name_or_zero(stream, statically && !rz(inst)->haveDeferredMethods(),
                     ",\nsizeof (struct %@)", itype);
        formac(stream, ",\n%s,\n(struct pym_class **) &%@", explicit_mark_text,
               context->referenceName());
        name_or_zero(stream, statically, ",\n&%@", inst->extensionsDescriptionName());
        write_links(stream, inst, statically);
        formac(stream, "\n}");
    }
    formac(stream, "},\n");
    return stream;
}

// The parts of a class object record, one per member of its structure and in
// the structure's order (state supers first, then own extensions), starting
// from the meta that finally poses as the class.
ZSObject* VRZMeta::compileDefinitionParts(ZSObject* stream, VNKMeta* context, VNKMeta* poser,
                                          int generation) {
    if (mark == generation) return stream;
    mark = generation;
    VNKMeta* t = structure_;
    for (int i = 0; i < t->numStateSupers(); ++i)
        state_super_at(t, i)->compileDefinitionParts(stream, context, poser, generation);
    ZSVector* extensions = t->extensions();
    for (int i = 0; i < length_of(extensions); ++i)
        extension_at(extensions, i)->compileDefinitionPart(stream, context, poser, generation);
    return stream;
}

void write_super_reference(ZSObject* stream, VNKMeta* meta, VNKMeta* ref) {
    ZSString* name = meta->outputSuperReference(ref);
    // Suppose P poses as A. For another class B the target of A is P, equal to the posed self, so
    // the plain form is used. For P itself the target is A, which differs from P, so a separate
    // record is needed.
    VNKMeta* target = ref->posedSelfNot(meta);
    // With app_unit set no tables are written that an own record could name, so the plain form is
    // used there too.
    if (target == ref->posedSelf() || app_unit) {
        formac(stream, "struct _es_c_kal_State *%@ = &%@.c_kal_State;\n", name,
               target->metaDefinitionName());
    } else {
        // The posed class's record dispatches to its poser: the poser's
        // super calls go through a record of the posed class's own tables.
        ZSString* type = target->outputTypeName();
        formac(stream,
               "static struct pym_class _own%@ = {(struct pym_class *) &%@, KGC_ASI_CLASS_P, "
               "{{&_mdt_%@, &_eot_%@}}};\n",
               name, target->itsClass()->metaDefinitionName(), type, type);
        formac(stream, "struct _es_c_kal_State *%@ = (struct _es_c_kal_State *) &_own%@;\n", name,
               name);
    }
    // The pair holds the resolver's companions, not the library metas that were passed in, and is
    // recorded for both forms.
    super_reference_pairs = ZSCons::cons(ZSCons::cons(rz(meta), rz(ref)), super_reference_pairs);
}

// Defines the supers, the class and the posed self before the record of this meta. An outside meta
// is marked as defined and writes nothing, and the walk does not go on to its supers.
ZSObject* VRZMeta::compileDefinition(ZSObject* stream) {
    if (defined) return stream;
    defined = 1;
    if (outside()) return stream;
    VNKMeta* t = structure_;
    for (int i = 0; i < t->numStateSupers(); ++i)
        meta_at(t->stateSupers(), i)->compileDefinition(stream);
    rz(t->itsClass())->compileDefinition(stream);
    rz(t->posedSelf())->compileDefinition(stream);
    if (t->classp()) {
        ZSString* type = t->outputTypeName();
        // A tentative definition, which C allows to be repeated with an initialiser below. The
        // record in between takes the address of this pointer, and the pointer in turn is set to
        // the address of the record.
        formac(stream, "struct %@ *%@;\n", type, t->referenceName());
        formac(stream, "struct %@ %@ =\n{\n", type, t->definitionName());
        // Must be settled before the generation for the parts is opened, since hasPointers marks
        // metas with a generation of its own.
        if (rz(t->instance())->hasPointers()) explicit_mark_text = "KGC_ASI_EXPLICIT_MARK_P";
        VNKMeta* poser = t->posedSelf();
        rz(poser)->compileDefinitionParts(stream, t, poser, ++vnk_meta_mark);
        explicit_mark_text = "0";
        formac(stream, "\n};\nstruct %@ *%@ = &%@;\n", type, t->referenceName(),
               t->definitionName());
    }
    // Super references are left out in a single-unit run. The set may be null when the meta refers
    // to no super.
    if (!single_unit && ref_supers_) {
        ZSEnumerator* e = ref_supers_->enumerator();
        for (ZSObject* o; zs_next(e, o);) {
            write_super_reference(stream, t, static_cast<VRZMeta*>(o)->structure());
        }
    }
    return stream;
}

ZSObject* VRZClass::compileDefinition(ZSObject* stream) {
    // Tests the flag without setting it: the base method called below sets it, and would return at
    // once if it were already set.
    if (defined) return stream;
    VNKMeta* t = structure_;
    bool d = !outside();
    ZSString* state = vnk_state_class->outputTypeName();
    // The meta record is named here without an initialiser because the class record, written by
    // the base method, takes its address.
    if (d) {
        formac(stream, "struct %@ *%@;\n", state, t->metaReferenceName());
        formac(stream, "struct %@ %@;\n", state, t->metaDefinitionName());
    }
    VRZMeta::compileDefinition(stream);
    if (!d) return stream;
    // As in the class record, the tables, size and extension list are the poser's, while the name,
    // the reference and the links stay those of this class.
    VNKMeta* p = t->posedSelf();
    ZSString* ptype = p->outputTypeName();
    bool a = !app_unit;
    formac(stream, "struct %@ %@ = {{", state, t->metaDefinitionName());
    formac(stream, "\n&%@", vnk_state_class->metaDefinitionName());
    formac(stream, ",\nKGC_ASI_META_CLASS_P");
    // Opens the third brace level; the closing text after the links ends all three.
    if (a)
        formac(stream, ",\n{&%s%@", "_mdt_", ptype);
    else
        formac(stream, ",\n{0");
    name_or_zero(stream, a, ",\n&_eot_%@", ptype);
    formac(stream, ",\n1");
    ZSString* name = t->vnkName()->internal();
    formac(stream, ",\n{%#, %d}", name, name->length());
    name_or_zero(stream, a, ",\n&_rvo_%@", ptype);
    name_or_zero(stream, a, ",\nsizeof (struct %@)", ptype);
    formac(stream, "\n, 0,\n(struct pym_class **) &%@,\n", t->metaReferenceName());
    if (a)
        formac(stream, "&%@", p->extensionsDescriptionName());
    else
        formac(stream, "0");
    write_links(stream, t, a);
    formac(stream, "\n}}};\nstruct %@ *%@ = &%@;\n", state, t->metaReferenceName(),
           t->metaDefinitionName());
    return stream;
}

// --- Extension lists of units --------------------------------------------------------------

ZSCons* VRZExtension::compileExtensionList(ZSObject* stream, VNKUnit* unit, ZSCons* list) {
    // Extensions are picked by the unit of their container, so a meta of one unit can contribute
    // an extension that another unit defines.
    if (structure_->container()->unit() != unit) return list;
    formac(stream, "&%@,\n", structure_->outputExtensionDescriptionName());
    // Consing reverses the order: after writing A and then B, the list is (B A).
    return ZSCons::cons(structure_, list);
}

// Follows behaviour supers as well as state supers, and takes them as they stand without posing,
// because it gathers a unit's extensions and not an object's layout. Calls for several metas under
// one generation write each extension at most once.
ZSObject* VRZMeta::compileExtensionList(ZSObject* stream, ZSCons** list, VNKUnit* unit,
                                        int generation) {
    if (mark == generation) return stream;
    mark = generation;
    VNKMeta* t = structure_;
    for (int i = 0; i < t->numStateSupers(); ++i)
        meta_at(t->stateSupers(), i)->compileExtensionList(stream, list, unit, generation);
    for (int i = 0; i < t->numBehaviourSupers(); ++i)
        meta_at(t->behaviourSupers(), i)->compileExtensionList(stream, list, unit, generation);
    ZSVector* extensions = t->extensions();
    for (int i = 0; i < length_of(extensions); ++i)
        *list = extension_at(extensions, i)->compileExtensionList(stream, unit, *list);
    return stream;
}

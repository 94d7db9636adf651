// The declaration operations of the grammar: extension scopes, supers with
// their postponement, variables with their accessors, constants, arguments,
// method declarations and definitions.
#include "compiler/frontend/bodies.h"
#include "compiler/frontend/frontend.h"
#include "compiler/tree/assignments.h"
#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/methods.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/statements.h"
#include "compiler/tree/tuples.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKEntity.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

namespace {

// Turns what the grammar reads about classes into entries on the metas and their extensions.
// begin_extension_scope fixes the current meta, its extension and the scope number (1 for an
// interface, 2 for an implementation), the super, variable and method operations then work on
// those globals, and end_extension_scope closes the scope. Supers whose meta is neither declared
// nor defined yet go onto postponed lists that are retried later. Whether c_output is set tells
// the pass that only collects declarations from the one that also generates code. Variables feed
// the method half: their accessors are built as methods and go through declare_method or
// define_method.
ZSString* describe(VNKMeta* meta) { return vnk_meta_description(meta); }

// Either flag is enough, so a meta met only through its implementation counts too. The super
// operations postpone whatever fails this test.
bool known(KLCMeta* meta) { return meta && (meta->declaredp() || meta->definedp()); }

// Whether the file of the meta's main extension has had its interface read.
bool main_interface_read(VNKMeta* meta) {
    // False as well when there is no main extension or it has no container, so callers treat that
    // meta as still to be loaded.
    VNKExtension* main = meta->mainExtension();
    return main && main->container() && main->container()->loadedInterface();
}

// These four metas take no named extensions; begin_extension_scope reports an error for them.
bool is_builtin_side(VNKMeta* meta) {
    return meta == vnk_top_instance || meta == vnk_top_class || meta == vnk_any_instance ||
           meta == vnk_any_class;
}

// The list is created on first use, which is why code that only wants to look at it tests the
// pointer for null before its length.
ZSVector* postponed(ZSVector*& list) {
    return vnk_locked<ZSVector>(list, [] { return ZSVector::vector(); });
}

// The same-named extension of another meta (the one open, by its name).
KLCExtension* same_named_extension(VNKMeta* meta) {
    // Outside any extension there is no name to look up, and callers skip the extension's own
    // super list on null.
    if (!current_extension) return nullptr;
    return klc_extension(meta->extensionNamed(current_extension->vnkName()->internal()));
}

// Does nothing during the declaration pass, when no output is open.
void add_to_info(VNKExtension* extension) {
    if (c_output) info_extensions->addElement(klc_extension(extension));
}

} // namespace

// A null name means the main extension, and only that one marks the meta itself as declared or
// defined; a named extension marks just its own companion. Afterwards exactly one of
// current_class_meta and current_instance_meta is set, which later operations use to tell the
// sides apart. Errors are reported but the scope is still entered, so the declarations inside it
// can be processed.
void begin_extension_scope(VNKMeta* meta, ZSString* name, bool classSide, ZSObject* foreign,
                           uint32_t qualifiers, bool implementation) {
    // Cleared before the null test, so that after an unresolved class nothing is entered into the
    // extension of the previous scope.
    current_class_meta = nullptr;
    current_instance_meta = nullptr;
    current_meta = nullptr;
    current_extension = nullptr;
    if (!meta) {
        // A context is pushed on this path too, because end_extension_scope pops one
        // unconditionally.
        report_context_push(vnk_format("somewhere in `%@'", current_file_name));
        return;
    }
    // A named extension builds on the meta's main interface, which therefore has to be read before
    // the checks below.
    if (name && !main_interface_read(meta)) load_meta_fully(meta);
    // No qualifier is allowed on a scope, hence the empty mask.
    drop_inapplicable_qualifiers(qualifiers, 0);
    if (classSide) {
        current_meta = meta->itsClass();
        current_class_meta = static_cast<VNKClass*>(current_meta);
    } else {
        current_meta = meta;
        current_instance_meta = static_cast<VNKInstance*>(meta);
    }
    KLCMeta* companion = klc_meta(current_meta);
    // A named extension needs an existing meta, whereas the main extension is what brings the meta
    // into being, so only the latter checks for repeats and sets the flags.
    if (name) {
        if (!known(companion) && !main_interface_read(current_meta))
            internal_error("interface of `%@' not found", describe(current_meta));
        if (is_builtin_side(current_meta))
            error("extensions of %@ not allowed", describe(current_meta));
    } else {
        // An interface may come once and an implementation once. A foreign companion is exempt
        // from the redefinition error.
        if (!implementation) {
            if (companion->declaredp())
                error("redeclaration of %@", describe(current_meta));
            else
                companion->refreshLocation();
        } else if (companion->definedp() && !companion->foreign()) {
            error("redefinition of %@", describe(current_meta));
            note_at(companion, "previous definition of %@ was here", describe(current_meta));
        }
        // The class side comes first: an instance is accepted without error only when its class is
        // already declared or defined.
        if (!classSide) {
            KLCMeta* cls = klc_meta(meta->itsClass());
            if (foreign || cls->foreign()) error("foreign instances are not possible");
            if (!known(cls))
                error("declaration of %@ should preceed %@ of %@", describe(meta->itsClass()),
                      ZSString::stringWithCString(implementation ? "definition" : "declaration"),
                      describe(meta));
        } else if (foreign && !companion->declaredp()) {
            if (implementation) {
                error("implementation of foreign class meaningless");
            } else {
                // A foreign class has no separate instance declaration, so the instance is marked
                // declared along with it.
                companion->setForeign(foreign);
                klc_meta(meta)->setDeclared(true);
            }
        }
        if (implementation)
            companion->setDefined(true);
        else
            companion->setDeclared(true);
    }
    current_extension = current_meta->extensionNamed(name);
    if (!current_extension) {
        current_extension = VNKExtension::extensionWithName(name, vnk_missing_file, current_meta);
        error("inventing %@", vnk_extension_description(current_extension));
    }
    KLCExtension* ext = klc_extension(current_extension);
    if (!implementation) {
        ext->setDeclared(true);
        if (foreign) {
            // The extension of the same name on the other side is declared too, matching the joint
            // declaration of a foreign class and its instance.
            VNKMeta* other = classSide ? meta : meta->itsClass();
            if (KLCExtension* twin = klc_extension(other->extensionNamed(name)))
                twin->setDeclared(true);
            add_to_info(current_extension);
        }
    } else {
        ext->setDefined(true);
        add_to_info(current_extension);
        // The main extension's companion lists the implicit supers here; add_implicit_supers
        // enters them on the metas themselves.
        if (!name) {
            if (classSide) {
                ext->addSuper(klc_meta(vnk_top_class));
                ext->addSuper(klc_meta(vnk_state_class));
            } else {
                ext->addSuper(klc_meta(vnk_top_instance));
            }
        }
    }
    report_context_push(vnk_format("in %@", vnk_extension_description(current_extension)));
    declaration_scope = implementation ? 2 : 1;
}

// Must follow each begin_extension_scope, including one given a null meta. The current meta and
// extension keep their values until the next scope begins; only the scope number returns to 0.
void end_extension_scope(bool implementation) {
    if (implementation)
        if (KLCExtension* ext = klc_extension(current_extension)) {
            // The check runs before endCompile, and runs even when no output is open.
            ext->checkImplementation();
            if (c_output) ext->endCompile();
        }
    report_context_pop();
    declaration_scope = 0;
}

// Applies to main extensions only, and each root is added only if the meta does not already
// descend from it, directly or through another super. The state class is kept from becoming its
// own super.
void add_implicit_supers() {
    if (!current_extension || !current_extension->isMainExtension()) return;
    if (VNKMeta* c = current_class_meta) {
        if (c != vnk_state_class && !vnk_state_class->isProperStateSub(c))
            c->addStateSuper(vnk_state_class);
        if (!vnk_top_class->isProperSub(c)) c->addBehaviourSuper(vnk_top_class);
        // Here the direction is reversed: the any instance receives the class and its instance as
        // supers, so it ends up below both.
        vnk_any_instance->addBehaviourSuper(c);
        vnk_any_instance->addBehaviourSuper(c->instance());
    } else if (VNKMeta* i = current_instance_meta) {
        if (!vnk_top_instance->isProperSub(i)) i->addBehaviourSuper(vnk_top_instance);
    }
}

// An entry is a pair or a bare meta. A pair with its car filled asks for the class of that meta
// (side 1), one with only its cdr filled for the meta itself (side -1), and a bare meta for a
// state super (side 0).
void add_super_list_entry(ZSObject* entry) {
    if (ZSCons* pair = zs_cast<ZSCons>(entry)) {
        if (pair->car.get())
            add_super_indication(static_cast<VNKMeta*>(pair->car.get()), 1);
        else
            add_super_indication(static_cast<VNKMeta*>(pair->cdr.get()), -1);
    } else {
        add_super_indication(static_cast<VNKMeta*>(entry), 0);
    }
}

void add_super_indication(VNKMeta* meta, int side) {
    if (!meta) return;
    if (side == 1) {
        // Sides 1 and -1 give behaviour supers to whichever side is open; they differ only in
        // taking the class of the named meta or the meta itself.
        if (current_meta) add_behaviour_super(current_meta, meta->itsClass());
    } else if (side == -1) {
        if (current_meta) add_behaviour_super(current_meta, meta);
    } else {
        // State supers are always entered from the instance, even in a class scope, because
        // add_state_super extends the class side in step.
        VNKMeta* target = current_instance_meta;
        if (!target && current_class_meta) target = current_class_meta->instance();
        if (target) add_state_super(target, meta);
    }
}

// Adds super on the meta and, if the open extension has a namesake there, on that extension. An
// unknown super is stored as the pair (meta . super) and nothing else changes until the retry.
void add_behaviour_super(VNKMeta* meta, VNKMeta* super) {
    KLCMeta* companion = klc_meta(super);
    if (!known(companion)) {
        postponed(postponed_behaviour_supers)->addElement(ZSCons::cons(meta, super));
        return;
    }
    // Repeated: a warning, except in an implementation that repeats its
    // interface's list, and during a retry (outside any scope).
    if (super->isDirectSub(meta) &&
        (declaration_scope == 1 || (declaration_scope == 2 && !klc_meta(meta)->declaredp()))) {
        warning("%@: repeated immediate super %@", describe(meta), describe(super));
        return;
    }
    meta->addBehaviourSuper(super);
    if (KLCExtension* ext = same_named_extension(meta)) ext->addSuper(companion);
}

// Links instance to instance and class to class in one call, so meta and super must both be
// instance sides. A super already direct is left alone, with a warning only where the list is read
// for the first time.
void add_state_super(VNKMeta* meta, VNKMeta* super) {
    KLCMeta* companion = klc_meta(super);
    if (!known(companion)) {
        postponed(postponed_state_supers)->addElement(ZSCons::cons(meta, super));
        return;
    }
    bool direct = super->isDirectStateSub(meta);
    // When an interface exists it fixes the state supers: an implementation may repeat them but
    // not add one. Scope 0, used by the retry, passes this test.
    if (!direct && declaration_scope == 2 && klc_meta(meta)->declaredp()) {
        error_at(klc_meta(meta), "%@: super indication was absent in interface", describe(super));
        return;
    }
    if (direct) {
        if (declaration_scope == 1 || (declaration_scope == 2 && !klc_meta(meta)->declaredp()))
            warning("%@: repeated immediate super %@", describe(meta), describe(super));
        return;
    }
    meta->addStateSuper(super);
    meta->itsClass()->addStateSuper(super->itsClass());
    if (KLCExtension* ext = same_named_extension(meta)) ext->addSuper(companion);
    if (KLCExtension* ext = same_named_extension(meta->itsClass()))
        ext->addSuper(klc_meta(super->itsClass()));
    // The state mark passes from super to sub on each side separately, at the moment of linking.
    if (companion->statep()) klc_meta(meta)->setStatep();
    if (klc_meta(super->itsClass())->statep()) klc_meta(meta->itsClass())->setStatep();
}

// Runs every postponed pair through the normal add operations again. With check true, anything
// still waiting afterwards is an internal error, so pass it only when all supers should be known.
void retry_postponed_supers(bool check) {
    ZSVector* states = postponed(postponed_state_supers);
    ZSVector* behaviours = postponed(postponed_behaviour_supers);
    // The lists are copied and emptied first, because an add that fails again appends to these
    // same vectors while the loops run.
    ZSLocal<ZSVector> oldStates(ZSVector::vectorWithSequence(states));
    ZSLocal<ZSVector> oldBehaviours(ZSVector::vectorWithSequence(behaviours));
    states->removeElementsFromIndex(0, states->length());
    behaviours->removeElementsFromIndex(0, behaviours->length());
    // Scope 0 turns off the repeat warnings and the comparison with the interface, since the scope
    // open now need not be the one the pair came from. The old value returns on exit.
    KLCSaved<int> scope(declaration_scope, 0);
    for (int i = oldStates->length() - 1; i >= 0; --i) {
        ZSCons* pair = static_cast<ZSCons*>(oldStates->_elementAtIndex(i));
        add_state_super(static_cast<VNKMeta*>(pair->car.get()),
                        static_cast<VNKMeta*>(pair->cdr.get()));
    }
    for (int i = oldBehaviours->length() - 1; i >= 0; --i) {
        ZSCons* pair = static_cast<ZSCons*>(oldBehaviours->_elementAtIndex(i));
        add_behaviour_super(static_cast<VNKMeta*>(pair->car.get()),
                            static_cast<VNKMeta*>(pair->cdr.get()));
    }
    if (check && (states->length() || behaviours->length()))
        internal_error("non-empty postponed supers");
}

void retry_postponed_aliases(bool check) {
    ZSLocal<ZSCons> aliases(postponed_aliases);
    // Detached before the walk, so that an alias postponed again starts a new list instead of
    // changing the one being walked. What remains is left for the caller; the driver reports each
    // one as an error.
    postponed_aliases = nullptr;
    for (ZSCons* c = aliases.get(); c; c = zs_cast<ZSCons>(c->cdr.get())) {
        KLCAliasAlias* alias = static_cast<KLCAliasAlias*>(c->car.get());
        alias->extension()->handlePostponedAlias(alias);
    }
    if (check && postponed_aliases) internal_error("non-empty postponed aliases");
}

// Answers null when nothing fits. Candidates left without a result mean the name was ambiguous,
// and the error names the first of them.
VNKMeta* find_class_reference(ZSString* unitName, VNKUnit* unit, ZSVector* candidates) {
    VNKMeta* meta = vnk_resolve_meta_reference(unitName, unit, candidates);
    if (!meta && candidates && candidates->length())
        error("ambiguous reference to %@",
              static_cast<VNKMeta*>(candidates->_elementAtIndex(0))->vnkName()->internal());
    // The declaration pass has its own retry at its end. Once output is open that chance is past,
    // so waiting supers are settled here before the reference is used.
    if (c_output && ((postponed_state_supers && postponed_state_supers->length()) ||
                     (postponed_behaviour_supers && postponed_behaviour_supers->length())))
        retry_postponed_supers(true);
    return meta;
}

// Answers the new set and leaves storing it to the caller. After a conflict the later qualifier
// wins: redefine followed by redeclare reports an error and leaves only redeclare.
uint32_t add_qualifier(uint32_t bits, uint32_t q) {
    switch (q) {
    case KLC_STATIC:
        // The only case that refuses the qualifier outright and answers the set unchanged.
        if (current_instance_meta) {
            error("static qualifier only allowed in classes");
            return bits;
        }
        if (bits & KLC_STATIC) error("`static' repeated");
        return bits | KLC_STATIC;
    case KLC_DEFERRED:
        if (bits & KLC_DEFERRED) error("`deferred' repeated");
        return bits | KLC_DEFERRED;
    case KLC_MUTABLE:
        if (bits & KLC_MUTABLE) error("`mutable' repeated");
        return bits | KLC_MUTABLE;
    case KLC_REDEFINE:
    case KLC_REDECLARE:
        if (bits & KLC_REDO) error("conflicting qualifiers for `%@'", qualifier_name(q));
        return (bits & ~KLC_REDO) | q;
    // Any value not named above is taken as a protection, and a set holds one protection at a
    // time.
    default:
        if (bits & KLC_PROTECTION) error("conflicting qualifiers for `%@'", qualifier_name(q));
        return (bits & ~KLC_PROTECTION) | q;
    }
}

namespace {

// The getter (no arguments, the variable's type) or the setter (one
// argument "value" of it, void) of a variable.
KLCMethod* accessor(ZSString* name, KLCType* type, bool setter) {
    KLCExtension* ext = klc_extension(current_extension);
    if (!setter) return KLCCustomMethod::methodWithExtension(ext, getter_name(name), type);
    KLCVariable* value = KLCVariable::variableWithName(unique_identifier("value"), type);
    // The setter's prototype is a list of one part, (name . (value . no default)), the same shape
    // the grammar passes for a method with an argument.
    ZSLocal<ZSCons> parts(
        ZSCons::cons(ZSCons::cons(setter_name(name), ZSCons::cons(value, nullptr)), nullptr));
    return KLCCustomMethod::methodWithExtension(ext, parts.get(), basic_types[KLC_VOID]);
}

// In an implementation whose interface was read, the accessor is defined
// and compiled here: its body reads the variable into its return value, or
// stores the argument into it.
void define_accessor(ZSString* name, KLCType* type, bool setter) {
    // The method that comes back may be the one declared by the interface rather than the one just
    // built, so the body is attached to the result.
    KLCCustomMethod* m = zs_cast<KLCCustomMethod>(define_method(accessor(name, type, setter)));
    if (!m) return;
    KLCSaved<KLCMethod*> method(current_method, m);
    KLCCompound* body = KLCCompound::compoundWithContainer(m);
    m->setBody(body);
    {
        KLCSaved<KLCTop*> block(current_compound, body);
        KLCTop* variable = klc_meta(current_meta)->searchEntityNamed(name, true, true, true, true);
        if (!setter) {
            ZSLocal<KLCTop> result(temporary_for_type(type, false));
            elaborate_statement(KLCAssignment::assignmentWithLhs(result, variable));
            m->setReturnValue(result);
        } else {
            // Looked up by name through the body, since the method may be the interface's own,
            // with an argument object other than the one accessor just made.
            KLCTop* value = body->searchVariableNamed(unique_identifier("value"));
            elaborate_statement(
                KLCAssignment::assignmentWithLhs(variable, KLCVarRef::referenceToVariable(value)));
        }
    }
    // With an earlier error the body is still elaborated, but no code is generated.
    if (c_output && error_count + total_errors == 0) m->compile();
}

void declare_accessor(ZSString* name, KLCType* type, bool setter, uint32_t qualifiers) {
    KLCMethod* m = accessor(name, type, setter);
    // Must be set before declare_method, which would otherwise warn about an unqualified
    // redeclaration and mark the method as redefining.
    if (qualifiers & KLC_REDECLARE) m->setRedo(KLC_REDECLARE);
    declare_method(m);
    // An implementation read for its declarations, its interface missing,
    // enters its methods as defined; its accessors are defined there too.
    if (declaration_scope == 2 && !c_output) m->setDefined(true);
}
} // namespace

// In an interface, or an implementation without one, this creates the variables; in an
// implementation with an interface it only compares them and defines their accessors. A public
// variable gets a getter and a mutable one a setter, so `public mutable' yields both.
void declare_object_variables(uint32_t qualifiers, KLCType* type, ZSCons* names, bool local) {
    uint32_t allowed = KLC_PROTECTION | KLC_REDO | KLC_MUTABLE;
    if (!current_instance_meta) allowed |= KLC_STATIC;
    qualifiers = drop_inapplicable_qualifiers(qualifiers, allowed);
    // The redo mask allowed above covers both redefine and redeclare, but only redeclare has a
    // meaning for variables.
    if (qualifiers & KLC_REDEFINE) qualifiers = drop_inapplicable_qualifiers(qualifiers, 0);
    if ((qualifiers & KLC_REDECLARE) && local) {
        error("can't redeclare something as local");
        local = false;
    }
    // Placed after the qualifier checks, so those errors appear even when the class is unresolved.
    if (!current_meta) return;
    KLCExtension* ext = klc_extension(current_extension);
    KLCMeta* meta = klc_meta(current_meta);
    for (ZSCons* c = names; c; c = zs_cast<ZSCons>(c->cdr.get())) {
        ZSString* name = static_cast<ZSString*>(c->car.get());
        if (declaration_scope == 2 && meta->declaredp()) {
            KLCTop* earlier = ext->variableNamed(name);
            if (!earlier) {
                error("declaration of %@ not found in interface", name);
                continue;
            }
            // Types are compared by identity. A mismatch is reported, yet the accessors are still
            // defined, with the type given here.
            if (earlier->type() != type) {
                error("differing declaration of %@", name);
                error_at(earlier, "previous declaration was here");
            }
            if (qualifiers & KLC_PUBLIC) define_accessor(name, type, false);
            if (qualifiers & KLC_MUTABLE) define_accessor(name, type, true);
            continue;
        }
        if (qualifiers & KLC_REDECLARE) {
            // A redeclaration makes no new variable, only an alias that gives the existing one
            // another type.
            ext->aliasWithName(name, type, qualifiers);
        } else {
            // The two root state metas are exempt from the hiding warning.
            if (current_meta != vnk_state_instance && current_meta != vnk_state_class)
                if (KLCTop* seen = meta->searchEntityNamedUnchecked(name, true, true, true, true)) {
                    warning("declaration of %@ hides previous declaration", name);
                    warning_note_at(seen, "%@ previously declared here", name);
                }
            KLCObjectVar* v = ext->variableWithName(name, type, qualifiers);
            if (local && v) {
                // Thread-local storage needs a static variable on the class side. The meta is
                // marked as well as the variable.
                if (v->staticp() && current_class_meta) {
                    v->setIsThreadLocal();
                    meta->setThreadLocalVarsP();
                } else {
                    error_at(v, "non-static or non-class variable can't be local");
                }
            }
        }
        if (qualifiers & KLC_PUBLIC) declare_accessor(name, type, false, qualifiers);
        if (qualifiers & KLC_MUTABLE) declare_accessor(name, type, true, qualifiers);
    }
}

void declare_constant(uint32_t qualifiers, ZSString* name, KLCTop* value) {
    qualifiers = drop_inapplicable_qualifiers(qualifiers, KLC_PROTECTION);
    if (current_meta) klc_extension(current_extension)->constantWithName(name, qualifiers, value);
}

// Answers (argument . default), or null after an error or for missing names or type. Names is one
// string or a vector of strings. The names (a b) with type (int, float) give a tuple of two
// arguments; three names with that type are an error.
ZSCons* declare_argument(ZSObject* names, KLCType* type, KLCTop* defaultValue) {
    if (!names || !type) return nullptr;
    if (KLCTypeTuple* t = type->asTypeTuple())
        if (t->elementCount() == 1) type = t->elementAt(0);
    ZSString* name = zs_cast<ZSString>(names);
    ZSVector* elements = zs_cast<ZSVector>(names);
    if (KLCTypeTuple* t = type->asTypeTuple()) {
        if (name) {
            error("attempt to declare `%@' with tuple type", name);
            return nullptr;
        }
        if (elements->length() != t->elementCount()) {
            error("number of elements (%d) does not match type (%d)", elements->length(),
                  t->elementCount());
            return nullptr;
        }
        ZSLocal<ZSVector> arguments(ZSVector::vector());
        for (int i = 0; i < elements->length(); ++i) {
            ZSString* element = static_cast<ZSString*>(elements->_elementAtIndex(i));
            KLCType* et = t->elementAt(i);
            // The same unwrapping one level down, so (int, (float)) is accepted for two names.
            if (KLCTypeTuple* nested = et->asTypeTuple())
                if (nested->elementCount() == 1) et = nested->elementAt(0);
            // A name stands for one variable, never for a nested tuple.
            if (et->asTypeTuple()) {
                error("attempt to declare `%@' with tuple type", element);
                return nullptr;
            }
            // Each variable takes its own number, including those inside a tuple, so numbers
            // follow the order of the names.
            arguments->addElement(KLCArgument::variableWithName(element, et, argument_counter++));
        }
        KLCTuple* result = KLCTuple::tupleWithSequence(arguments);
        result->setType(t);
        return ZSCons::cons(result, defaultValue);
    }
    if (!name) name = static_cast<ZSString*>(elements->_elementAtIndex(0));
    KLCArgument* argument = KLCArgument::variableWithName(name, type, argument_counter++);
    return ZSCons::cons(argument, defaultValue);
}

// Enters a prototype into the current extension after comparing it with a similar method found
// through the whole meta, which may be inherited. A duplicate in the same extension is dropped;
// other disagreements are corrected on the method, which is then added.
void declare_method(KLCMethod* method) {
    if (!current_extension || !method) return;
    KLCExtension* ext = klc_extension(current_extension);
    bool foreign = fe_method_foreign(method);
    if (declaration_scope == 2 && ext->declaredp() && !foreign && !method->deferredp())
        error("method declaration in implementation scope");
    KLCMethod* similar =
        current_meta ? klc_meta(current_meta)->searchSimilarMethod(method) : nullptr;
    if (similar && !foreign && !similar->deferredp()) {
        if (similar->extension() == ext) {
            error("duplicate declaration of identical method");
            note_at(similar, "previous declaration was here");
            return;
        }
        // Applies to a method from another meta, or to any found while a named extension is open.
        // The missing qualifier is filled in as redefine whether or not the warning is enabled.
        if ((similar->extension()->meta() != klc_meta(current_meta) ||
             !current_extension->isMainExtension()) &&
            !method->redo()) {
            if (!no_redeclare_warning) {
                warning("unqualified redeclaration of undeferred method");
                note_at(similar, "previous declaration was here");
            }
            method->setRedo(KLC_REDEFINE);
        }
    }
    // The original protection wins. A method without a stated protection is not compared at all.
    if (similar && method->protection() && method->protection() != similar->protection()) {
        error("protection %@ differs from original declaration",
              qualifier_name(method->protection()));
        error_at(similar, "original protection %@ declared here",
                 qualifier_name(similar->protection()));
        method->setProtection(similar->protection());
    }
    if (c_output) method->selector();
    // A foreign method already declared by this extension's interface is not entered a second
    // time.
    if (declaration_scope == 2 && foreign && similar && similar->extension() == ext) return;
    ext->addMethod(method);
    method->setDeclared(true);
}

// Answers the method that the body belongs to, which callers must use in place of their argument:
// the earlier declaration if one matches, otherwise the argument. Null comes back only without an
// extension or method; a refused definition is answered with its defined flag off. Unlike
// declare_method, it searches this extension alone.
KLCMethod* define_method(KLCMethod* method) {
    if (!current_extension || !method) return nullptr;
    KLCExtension* ext = klc_extension(current_extension);
    KLCMethod* similar = ext->searchSimilarMethod(method);
    if (similar && similar->definedp()) {
        error("redefinition of prototypicially identical method");
        note_at(similar, "previous definition was here");
        method->setDefined(false);
        return method;
    }
    bool reported = false;
    // An undeclared method is an error only if an interface was read. It is still added and marked
    // defined below, so its body can be processed.
    if (!similar && declaration_scope == 2 && ext->declaredp()) {
        error("definition of undeclared method %@", method_description(method, false));
        reported = true;
    }
    KLCMethod* result = method;
    if (similar) {
        bool inSubclass = similar->extension()->meta() != ext->meta();
        if (!similar->allowedRedeclaration(method, inSubclass)) {
            if (!reported) {
                error("argument type mismatch with declaration");
                note_at(similar, "previous definition was here");
            }
            method->setDefined(false);
            return method;
        }
        // The declared method survives and takes over the definition's argument names and
        // location, so references made through the declaration stay valid.
        method->warnDifferingArguments(similar);
        method->lendNamesTo(similar);
        similar->refreshLocation();
        result = similar;
    } else {
        ext->addMethod(method);
    }
    result->setDefined(true);
    if (c_output && error_count + total_errors == 0) result->selector();
    return result;
}

/*
 * Collects the members of one extension as they are declared, answers name lookups on them and
 * writes them out as C tables and as an info entry. Dictionaries serve the lookups, while parallel
 * vectors keep instance variables and method lists in source order for everything that is written.
 * Declarations must come first, then resolveIdentifiers and checkImplementation, and last
 * endCompile, which hands over to compileExtensionDescription. Apart from the method containers, a
 * container stays null until its first entry, and the writers read null as "no such section". An
 * alias that can't be settled yet goes to the global postponed_aliases and comes back through
 * handlePostponedAlias.
 */
#include "compiler/tree/extensions.h"

#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCExtension);

// Null in gives null out, so the call can wrap a lookup that found nothing.
KLCExtension* klc_extension(VNKExtension* extension) {
    return extension ? extension->semanticsAs<KLCExtension>() : nullptr;
}

namespace {
// These casts are unchecked. node_at is used on vars_order_, which holds only variables, and
// method_at on method lists and the method table.
KLCTop* node_at(ZSVector* v, int i) { return static_cast<KLCTop*>(v->_elementAtIndex(i)); }
KLCMethod* method_at(ZSVector* v, int i) { return static_cast<KLCMethod*>(v->_elementAtIndex(i)); }

// A dictionary that was never made counts as empty.
KLCTop* lookup(ZSDictionary* d, ZSString* name) {
    return d ? static_cast<KLCTop*>(d->objectForKey(name)) : nullptr;
}

// Makes the dictionary on the first entry. A null dictionary therefore means that nothing of this
// kind was declared, which dumpInfo uses to leave out whole sections.
void enter(ZSRef<ZSDictionary>& d, const ZSObject* owner, KLCTop* value, ZSString* name) {
    if (!d) d.set(owner, ZSDictionary::dictionary());
    d->setObject(value, name);
}

// Every method of the extension in order: list by list, each in order of
// addition.
template <class F> void each_method(ZSVector* lists, F f) {
    for (int i = 0; i < lists->length(); ++i) {
        ZSVector* list = static_cast<ZSVector*>(lists->_elementAtIndex(i));
        for (int j = 0; j < list->length(); ++j)
            f(method_at(list, j));
    }
}

// Every value of a dictionary of nodes, in its enumeration order.
template <class F> void each_value(ZSDictionary* d, F f) {
    if (!d) return;
    ZSEnumerator* e = d->valueEnumerator();
    // Holds the enumerator for the whole loop, since f may create objects while the enumeration is
    // still running.
    ZSLocal<ZSEnumerator> keep(e);
    while (ZSObject* v = e->nextObject())
        f(static_cast<KLCTop*>(v));
}

// The static variables, in the order of their dictionary.
template <class F> void each_static(ZSDictionary* statics, F f) {
    each_value(statics, [&f](KLCTop* v) { f(v->asObjectVar()); });
}
} // namespace

KLCExtension* KLCExtension::initWithStructure(VNKExtension* extension) {
    init();
    structure_.set(this, extension);
    // These two exist from the start, so walks over the methods need no null test, unlike those
    // over variables, constants and supers.
    methods_.set(this, ZSDictionary::dictionary());
    method_lists_.set(this, ZSVector::vector());
    return this;
}

KLCMeta* KLCExtension::meta() const { return klc_meta(structure_->meta()); }
ZSString* KLCExtension::outputName() const { return structure_->outputName(); }

// --- Members -------------------------------------------------------------------

void KLCExtension::addMethod(KLCMethod* method) {
    methodsNamed(method->firstNamePart(), true)->addElement(method);
}

// A new list goes into both methods_ and method_lists_ as the same object, so a later addition
// through the dictionary also shows in the ordered walk. Methods added with first name parts a, b,
// a are walked as a, a, b. Without create an unknown part gives null.
ZSVector* KLCExtension::methodsNamed(ZSString* part, bool create) {
    ZSVector* list = static_cast<ZSVector*>(methods_->objectForKey(part));
    if (!list && create) {
        list = ZSVector::vector();
        methods_->setObject(list, part);
        method_lists_->addElement(list);
    }
    return list;
}

// A name already taken in the same meta is an error and refuses the declaration. A name found by
// the search from the meta's class is only shadowed, which gives a warning and still returns true.
// The extension vnk_state_instance_main skips the shadow search.
bool KLCExtension::cvDeclarationOK(ZSString* name) {
    KLCMeta* m = meta();
    if (KLCTop* found = m->entityNamed(name, true, true)) {
        ::error("duplicate definition of %@", name);
        note_at(found, "%@ previously defined in %@", name,
                vnk_extension_description(found->extension()->structure()));
        return false;
    }
    if (structure_ == vnk_state_instance_main) return true;
    // Without the access check: a name a super holds privately is shadowed,
    // not accessed.
    KLCMeta* side = klc_meta(m->structure()->itsClass());
    if (KLCTop* found =
            side ? side->searchEntityNamedUnchecked(name, true, false, true, true) : nullptr) {
        ::warning("definition of %@ shadows previous definition", name);
        warning_note_at(found, "%@ previously defined in %@", name,
                        vnk_extension_description(found->extension()->structure()));
    }
    return true;
}

KLCObjectVar* KLCExtension::variableWithName(ZSString* name, KLCType* type, uint32_t qualifiers) {
    if (!cvDeclarationOK(name)) return nullptr;
    // Neither has a C form the run-time could lay out or an info form.
    if (type->asTypeTuple() || type == basic_types[KLC_VOID]) {
        ::error("variable `%@' cannot have type %@", name, type_description(type));
        return nullptr;
    }
    // The alignment only grows: variables with alignments 4, 8 and 1 leave 8. This runs before the
    // static branch, so static variables count as well.
    int align = type->minimumAlignment();
    if (align > vars_align) vars_align = align;
    KLCObjectVar* variable = KLCObjectVar::variableWithExtension(this, name, type, qualifiers);
    // Static variables get no place in the object's structure, so they stay out of vars_order_ and
    // don't mark the meta as having state.
    if (qualifiers & KLC_STATIC) {
        enter(vars_static_, this, variable, name);
        return variable;
    }
    // The keyed dictionary and the ordered vector are made together, so testing vars_order_ alone
    // tells whether there are instance variables. The meta has to be told only once, at the first
    // one.
    if (!vars_order_) {
        vars_keyed_.set(this, ZSDictionary::dictionary());
        vars_order_.set(this, ZSVector::vector());
        meta()->setStatep();
    }
    vars_keyed_->setObject(variable, name);
    vars_order_->addElement(variable);
    return variable;
}

KLCConstant* KLCExtension::constantWithName(ZSString* name, uint32_t, KLCTop* value) {
    if (!cvDeclarationOK(name)) return nullptr;
    KLCConstant* constant = KLCConstant::constantWithExtension(this, name, value);
    enter(constants_, this, constant, name);
    return constant;
}

// A list that was never made and an empty one both count as nothing waiting.
static bool no_postponed_supers() {
    return (!postponed_state_supers || !postponed_state_supers->length()) &&
           (!postponed_behaviour_supers || !postponed_behaviour_supers->length());
}

// An alias has the same name as the variable it stands for, which is searched from the meta. While
// supers are still waiting, a search could miss a variable they bring, so it isn't tried and the
// alias is postponed just as when nothing is found.
KLCTop* KLCExtension::aliasWithName(ZSString* name, KLCType* type, uint32_t qualifiers) {
    KLCTop* found =
        no_postponed_supers() ? meta()->searchEntityNamed(name, true, false, true, false) : nullptr;
    if (!found) {
        KLCAliasAlias* waiting = KLCAliasAlias::aliasWithExtension(this, name, type, qualifiers);
        postponed_aliases = ZSCons::cons(waiting, postponed_aliases);
        return nullptr;
    }
    KLCType* u = found->type();
    if (!type->matches(u)) {
        ::error("inapplicable alias type: %@ does not match %@", type_description(type),
                type_description(u));
        return found;
    }
    // The alias is refused only when neither direction gives 0. One direction that converts with 0
    // is enough.
    if (u->matchesConvertibly(type) != 0 && type->matchesConvertibly(u) != 0) {
        ::error("inapplicable alias type: %@ does not fit %@", type_description(type),
                type_description(u));
        return found;
    }
    KLCAlias* alias = KLCAlias::aliasWithExtension(this, name, found, type, qualifiers);
    enter(aliases_, this, alias, name);
    return alias;
}

void KLCExtension::handlePostponedAlias(KLCAliasAlias* alias) {
    // Works on the alias's own extension, which need not be this one. An alias that still finds no
    // variable is put at the front of postponed_aliases, so a walk that started from an earlier
    // head doesn't meet it again.
    KLCExtension* ext = alias->extension();
    if (ext->meta()->searchEntityNamed(alias->name(), true, false, true, false))
        ext->aliasWithName(alias->name(), alias->type(), alias->qualifiers());
    else
        postponed_aliases = ZSCons::cons(alias, postponed_aliases);
}

KLCTop* KLCExtension::variableNamed(ZSString* name) {
    // Own instance variables win over static ones, and both win over aliases.
    if (KLCTop* v = lookup(vars_keyed_, name)) return v;
    if (KLCTop* v = lookup(vars_static_, name)) return v;
    return lookup(aliases_, name);
}

KLCTop* KLCExtension::constantNamed(ZSString* name) { return lookup(constants_, name); }

void KLCExtension::addSuper(KLCMeta* meta) {
    if (!supers_) supers_.set(this, ZSVector::vector());
    // Compared by identity. The order of first mention is the order of the supers table in the C
    // output.
    if (supers_->_indexOfElementIdenticalTo(meta) < 0) supers_->addElement(meta);
}

void KLCExtension::description(ZSObject* stream) {
    KLCTop::description(stream);
    formac(stream, " %@ %@", structure_->vnkName()->internal(),
           vnk_meta_description(structure_->meta()));
}

// --- Lookups --------------------------------------------------------------------

bool KLCExtension::visibleFrom(KLCMethod* method, KLCMeta* sender) {
    // Protection 0 and public admit every sender. Private admits this extension's meta and its
    // counterpart, so code of a class object may call a private method of its instances and the
    // other way round. The remaining protection also admits metas below this one, again on either
    // side.
    uint32_t p = method->protection();
    if (p == 0 || p == KLC_PUBLIC) return true;
    VNKMeta* s = sender->structure();
    KLCMeta* other = klc_meta(s->classp() ? s->instance() : s->itsClass());
    KLCMeta* x = meta();
    if (sender == x || other == x) return true;
    if (p == KLC_PRIVATE) return false;
    return x->structure()->isProperSub(s) ||
           (other && x->structure()->isProperSub(other->structure()));
}

void KLCExtension::methodsNamed(ZSVector* nameParts, KLCMeta* sender, ZSCons** list) {
    // No name parts, or a null first part, adds nothing to the list.
    ZSObject* first = nameParts ? nameParts->_elementAtIndex(0) : nullptr;
    if (!first) return;
    ZSVector* methods = static_cast<ZSVector*>(methods_->objectForKey(first));
    if (!methods) return;
    VNKMeta* x = structure_->meta();
    for (int i = 0; i < methods->length(); ++i) {
        KLCMethod* e = method_at(methods, i);
        if (!e->namePartsMatch(nameParts)) continue;
        // A null sender turns the access check off.
        if (sender && !visibleFrom(e, sender)) continue;
        // The list is shared by the extensions a walk visits. A method is dropped only when an
        // identical one from a meta below this one is already on it, so the walk has to reach subs
        // before their supers. If B is a sub of A and both declare the same method, visiting B
        // first leaves only B's, while visiting A first leaves both.
        bool overridden = false;
        for (ZSCons* c = *list; c && !overridden; c = static_cast<ZSCons*>(c->cdr.get())) {
            KLCMethod* f = static_cast<KLCMethod*>(c->car.get());
            KLCMeta* fMeta = f->extension()->meta();
            overridden = f->identical(e, fMeta) && x->isProperSub(fMeta->structure());
        }
        if (!overridden) *list = ZSCons::cons(e, *list);
    }
}

// Returns the first method, in order of addition, with an equal name and matching types, or null.
// The list holds methods that share only the first name part, so the whole name is compared too.
KLCMethod* KLCExtension::searchSimilarMethod(KLCMethod* method) {
    ZSVector* methods = static_cast<ZSVector*>(methods_->objectForKey(method->firstNamePart()));
    for (int i = 0; methods && i < methods->length(); ++i) {
        KLCMethod* e = method_at(methods, i);
        if (e->methodName()->equal(method->methodName()) && method->typesMatch(e)) return e;
    }
    return nullptr;
}

// Hands out a copy made for the given method, not the condition of the method found here. The
// result is null both when no similar method exists and when it has no such condition.
KLCTop* KLCExtension::collectConditions(bool pre, KLCMethod* method) {
    KLCMethod* similar = searchSimilarMethod(method);
    KLCTop* condition = !similar ? nullptr
                        : pre    ? similar->precondition()
                                 : similar->postcondition();
    return condition ? condition->conditionCopyFor(method) : nullptr;
}

void KLCExtension::resolveIdentifiers(KLCMeta* meta) {
    // The meta passed in is the context for resolving and need not be the extension's own.
    each_method(method_lists_, [meta](KLCMethod* m) { m->resolveIdentifiers(meta); });
    each_value(constants_, [meta](KLCTop* c) { c->resolveInContext(meta); });
}

// --- Implementation ----------------------------------------------------------------

void KLCExtension::startCompile() {
    klc_emit("\n/* Start of %@.  */\n", vnk_extension_description(structure_));
}

void KLCExtension::checkImplementation() {
    // The heading is reported once per extension, before its first missing method: two missing
    // methods give three errors. A deferred method is accepted in a deferred meta. In another it
    // gets its own error without the heading.
    bool reported = false;
    KLCMeta* m = meta();
    each_method(method_lists_, [&](KLCMethod* method) {
        if (method->definedp()) return;
        if (method->deferredp()) {
            if (!m->deferredp())
                error_at(method, "deferred method `%@' in undeferred class", method->methodName());
            return;
        }
        if (!reported) {
            reported = true;
            if (structure_->isMainExtension())
                ::error("incomplete implementation of %@",
                        vnk_meta_description(structure_->meta()));
            else
                ::error("incomplete implementation of %@", vnk_extension_description(structure_));
        }
        error_at(method, "method `%@' declared undeferred but not defined", method->methodName());
    });
}

void KLCExtension::endCompile() {
    // With c_output null the tables are still walked, and only the writing is dropped.
    compileExtensionDescription(c_output);
    klc_emit("/* End of %@.  */\n", vnk_extension_description(structure_));
}

// --- C declarations ----------------------------------------------------------------

void KLCExtension::compileDeclareExtensionIdentityName() {
    // The flag keeps the declaration to one per extension, however many users ask for it.
    if (declared_eid) return;
    declared_eid = 1;
    klc_emit("extern %s %@;\n", "unsigned int", structure_->outputExtensionIdentityName());
}

void KLCExtension::compileObjVarTypeDeclarations() {
    // Set before any type is declared, so a call that leads back here returns at once.
    if (declared_ivar_struct || (!vars_order_ && !vars_static_)) return;
    declared_ivar_struct = 1;
    each_static(vars_static_, [](KLCObjectVar* v) {
        v->type()->compileDeclaration();
        v->compileDeclaration();
    });
    // Static variables alone need no structure. Otherwise the member types are declared first,
    // because C needs them before the structure that contains them.
    if (!vars_order_) return;
    for (int i = 0; i < vars_order_->length(); ++i)
        node_at(vars_order_, i)->type()->compileDeclaration();
    klc_emit("struct %@ %@;\n", structure_->outputExtensionStructName(), outputDeclaration());
}

ZSString* KLCExtension::outputDeclaration() {
    if (!vars_order_) return nullptr;
    ZSMutableString* body = ZSMutableString::mutableString();
    ZSLocal<ZSMutableString> keep(body);
    // Two members with declarations D1 and D2 give "{ D1; D2; }".
    formac(body, "{");
    for (int i = 0; i < vars_order_->length(); ++i) {
        formac(body, " ");
        node_at(vars_order_, i)->outputDeclaration(body);
        formac(body, ";");
    }
    // This one extension gets a further member, info, after its declared variables. It counts in
    // the sizeof of the descriptor but has no row among the variables there.
    if (structure_ == vnk_state_class_main) formac(body, "struct pym_class_info info;");
    formac(body, " }");
    return body;
}

ZSString* KLCExtension::outputOffsetFrom(VNKMeta* m) {
    // The offset is read at run time from the table of the object's class, at the index held in
    // the identity variable. With check_extension_address the run-time function pym_ext_address
    // does the same job in place of the inline sum.
    ZSString* identity = structure_->outputExtensionIdentityName();
    if (m->classp() || !structure_->meta()->classp()) {
        if (check_extension_address)
            return vnk_format("(void *) pym_ext_address ((void *) %s, %@)", "self", identity);
        return vnk_format("(void *) ((char *) %s + ((kal_object) %s)->%s->info.%s->%s[%@])", "self",
                          "self", "isa", "eot", "offset", identity);
    }
    // Code of an instance reaches variables of the class object here. Self is the instance, so the
    // address starts from self->isa, and the offset comes from that object's own isa.
    ZSString* base = vnk_format("((kal_object) %s)->%s", "self", "isa");
    if (check_extension_address)
        return vnk_format("(void *) pym_ext_address ((void *) %@, %@)", base, identity);
    return vnk_format("(void *) ((char *) %@ + %@->%s->info.%s->%s[%@])", base, base, "isa", "eot",
                      "offset", identity);
}

// Leaves out deferred methods and redeclarations, so the count may be lower than the number of
// declared methods. Three methods of which one is deferred give a table of 2.
ZSVector* KLCExtension::tableMethods() {
    ZSVector* table = ZSVector::vector();
    each_method(method_lists_, [table](KLCMethod* m) {
        if (!m->deferredp() && m->redo() != KLC_REDECLARE) table->addElement(m);
    });
    return table;
}

ZSObject* KLCExtension::compileExtensionDescription(ZSObject* stream) {
    KLCMeta* m = meta();
    VNKExtension* x = structure_;
    // Types and names are written as seen from this meta. The former value returns when the
    // function ends.
    KLCSaved<VNKMeta*> saved(output_meta, x->meta());
    m->precompile();

    // Static variables and their table.
    int numStatics = vars_static_ ? vars_static_->length() : 0;
    each_static(vars_static_, [&](KLCObjectVar* v) {
        // A thread-local variable gets an int named with the prefix _zso_ in place of storage of
        // its own type. Its row in the table below points to that int and ends in 1, where other
        // rows end in 0.
        if (v->isThreadLocal()) {
            klc_write(stream, "int _zso_%@;\n", v->outputName());
            return;
        }
        KLCType* t = v->type()->actualSelf(m);
        t->compileDeclaration();
        klc_write(stream, "%@ %@;\n", t->outputTypeName(), v->outputName());
    });
    ZSString* staticTable = vnk_format("_static%@", x->outputExtensionDescriptionName());
    // The name is made in any case, but the array is written only with at least one row. The
    // descriptor holds 0 otherwise.
    if (numStatics) {
        klc_write(stream, "struct pymd_static_var %@[] = {", staticTable);
        each_static(vars_static_, [&](KLCObjectVar* v) {
            ZSString* name = v->variableName();
            klc_write(stream, "\n{{{%#, %d}, %@}, &%s%@, %d},", name, name->length(),
                      v->type()->outputTypeEncoding(), v->isThreadLocal() ? "_zso_" : "",
                      v->outputName(), v->isThreadLocal() ? 1 : 0);
        });
        klc_write(stream, "};\n");
    }

    // Selectors and the method table.
    each_method(method_lists_,
                [](KLCMethod* method) { klc_selector(method->selector())->compileDeclaration(); });
    // Selectors were declared just above for all methods, including those the table leaves out.
    // The rows take the addresses of their definitions, so that has to come first.
    ZSLocal<ZSVector> table(tableMethods());
    if (table->length()) {
        klc_write(stream, "\nstatic struct pymd_methods pymd_methods_%@ = {%d, {", x->outputName(),
                  table->length());
        for (int i = 0; i < table->length(); ++i) {
            KLCMethod* method = method_at(table, i);
            klc_write(stream, "%s{(int_imp) %@, (void *) &%@, &%@}", i ? ",\n" : "\n",
                      method->outputName(),
                      method->extension()->structure()->meta()->metaDefinitionName(),
                      method->selector()->outputDefinitionName());
        }
        klc_write(stream, "\n}};\n");
    }

    // The identity exists only with instance variables, since it serves to find their offset. This
    // is the definition that the extern declaration refers to.
    if (vars_order_) klc_write(stream, "unsigned int %@;\n", x->outputExtensionIdentityName());

    int numSupers = supers_ ? supers_->length() : 0;
    if (numSupers) {
        // All supers are precompiled before the table is opened, so that whatever this writes
        // can't land inside the initializer.
        for (int i = 0; i < numSupers; ++i)
            static_cast<KLCMeta*>(supers_->_elementAtIndex(i))->precompile();
        klc_write(stream, "static struct pym_metas metas_%@ = {{%d, 0}, {", x->outputName(),
                  numSupers);
        for (int i = 0; i < numSupers; ++i)
            klc_write(stream, "\n(void *) &%@,",
                      static_cast<KLCMeta*>(supers_->_elementAtIndex(i))
                          ->structure()
                          ->metaDefinitionName());
        klc_write(stream, "\n}};\n");
    }

    // The descriptor record.
    klc_write(stream, "struct pymd_extension %@ = {\n", x->outputExtensionDescriptionName());
    // From here the fields are written by position, in the order struct pymd_extension expects. A
    // part that is absent must still write its 0, or {0, 0} for the name, or all later fields
    // would shift. The tables pointed to are already defined above, as C requires.
    klc_write(stream, "(void *) &%@,\n0,\n", x->meta()->metaDefinitionName());
    if (vars_order_)
        klc_write(stream, "&%@,\n", x->outputExtensionIdentityName());
    else
        klc_write(stream, "0,\n");
    if (ZSString* name = x->vnkName()->internal())
        klc_write(stream, "{%#, %d},\n", name, name->length());
    else
        klc_write(stream, "{0, 0},\n");
    if (table->length())
        klc_write(stream, "&pymd_methods_%@,\n", x->outputName());
    else
        klc_write(stream, "0,\n");
    if (numSupers)
        klc_write(stream, "&metas_%@,\n", x->outputName());
    else
        klc_write(stream, "0,\n");
    if (vars_order_)
        klc_write(stream, "sizeof (struct %@),\n", x->outputExtensionStructName());
    else
        klc_write(stream, "0,\n");
    klc_write(stream, "%d,\n", vars_align);
    if (numStatics)
        klc_write(stream, "%@,\n", staticTable);
    else
        klc_write(stream, "0,\n");
    // Two counts, then the rows for the instance variables inside the record itself.
    int numIvars = vars_order_ ? vars_order_->length() : 0;
    klc_write(stream, "%d,\n%d,\n{", numStatics, numIvars);
    for (int i = 0; i < numIvars; ++i) {
        KLCObjectVar* v = node_at(vars_order_, i)->asObjectVar();
        ZSString* name = v->variableName();
        // The address of a member in a structure imagined at address 0 is its byte offset. The C
        // compiler thus works out the padding: an int followed by an 8-byte pointer aligned to 8
        // gives 0 and 8.
        klc_write(stream, "%s\n{{{%#, %d}, %@}, (char *) &((struct %@ *) 0)->%@ - (char *) 0}",
                  i ? "," : "", name, name->length(), v->type()->outputTypeEncoding(),
                  x->outputExtensionStructName(), v->outputName());
    }
    klc_write(stream, "\n}};\n");
    return stream;
}

// --- Info entry ------------------------------------------------------------------

void KLCExtension::dumpInfo(ZSObject* stream) {
    KLCSaved<VNKMeta*> saved(output_meta, structure_->meta());
    KLCMeta* m = meta();
    klc_write(stream, "\n(extension %# %@ (file %#)", structure_->vnkName()->internal(),
              m->typeInfo(), structure_->container()->vnkName()->internal());
    if (vars_order_ || vars_static_) {
        klc_write(stream, "\n (variables %d %#", vars_align, outputDeclaration());
        // Only static variables may exist here, so vars_order_ is tested in the loop.
        for (int i = 0; vars_order_ && i < vars_order_->length(); ++i)
            node_at(vars_order_, i)->dumpInfo(stream);
        each_static(vars_static_, [stream](KLCObjectVar* v) { v->dumpInfo(stream); });
        klc_write(stream, ")");
    }
    if (constants_) {
        klc_write(stream, "\n (constants");
        each_value(constants_, [stream](KLCTop* c) { c->dumpInfo(stream); });
        klc_write(stream, ")");
    }
    m->dumpInfo(stream);
    if (method_lists_->length()) {
        klc_write(stream, "\n (methods");
        // All methods are listed, including the deferred ones and redeclarations that tableMethods
        // drops.
        each_method(method_lists_, [stream](KLCMethod* method) { method->dumpInfo(stream); });
        klc_write(stream, ")");
    }
    klc_write(stream, ")");
}

void KLCExtension::gcReference() {
    // A reference added to this class must be marked here too, or the collector may free an object
    // still in use.
    structure_.mark();
    methods_.mark();
    method_lists_.mark();
    vars_keyed_.mark();
    vars_order_.mark();
    vars_static_.mark();
    aliases_.mark();
    constants_.mark();
    supers_.mark();
    Super::gcReference();
}

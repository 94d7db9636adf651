// The builders of method bodies. Those whose nodes (blocks, loops,
// conditionals, returns, assignments, invocations, tuples, the
// condition-handling blocks) the tree does not have yet build nothing and
// answer null; the grammar carries the null along, and no C is written for
// such a body.
#include "compiler/frontend/bodies.h"

#include "compiler/frontend/frontend.h"
#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSString.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/utilities.h"

namespace {
// The groups of qualifier bits, in the order they are checked and named.
const uint32_t qualifier_groups[] = {KLC_STATIC, KLC_DEFERRED, KLC_REDO, KLC_PROTECTION,
                                     KLC_MUTABLE};
} // namespace

ZSString* qualifier_name(uint32_t bits) {
    const char* name = nullptr;
    if (bits == 0)
        name = "none";
    else if (bits == KLC_STATIC)
        name = "static";
    else if (bits == KLC_DEFERRED)
        name = "deferred";
    else if (bits == KLC_MUTABLE)
        name = "mutable";
    else if (bits == KLC_REDEFINE)
        name = "redefine";
    else if (bits == KLC_REDECLARE)
        name = "redeclare";
    else if (bits == KLC_PUBLIC)
        name = "public";
    else if (bits == KLC_PROTECTED)
        name = "protected";
    else if (bits == KLC_PRIVATE)
        name = "private";
    if (!name) VNK_CONSISTENCY_FAILURE();
    return ZSString::stringWithCString(name);
}

uint32_t drop_inapplicable_qualifiers(uint32_t given, uint32_t allowed) {
    for (uint32_t group : qualifier_groups)
        if ((given & group) && !(allowed & group)) {
            warning("inapplicable %@ qualifier ignored", qualifier_name(given & group));
            given &= ~group;
        }
    return given;
}

ZSString* getter_name(ZSString* variable) { return unique_identifier(vnk_format("%@", variable)); }
ZSString* setter_name(ZSString* variable) {
    return unique_identifier(vnk_format("set_%@", variable));
}

KLCMethod* fe_new_method(ZSString* name, ZSCons* parts, KLCType* returnType) {
    if (!current_extension) return nullptr;
    KLCExtension* ext = klc_extension(current_extension);
    if (!parts)
        return name ? KLCMethod::methodWithExtension(ext, name, returnType, false) : nullptr;
    // A part whose argument could not be declared leaves no method.
    for (ZSCons* c = parts; c; c = static_cast<ZSCons*>(c->cdr.get()))
        if (!static_cast<ZSCons*>(c->car.get())->cdr.get()) return nullptr;
    return KLCMethod::methodWithExtension(ext, parts, returnType, false);
}

void fe_set_return_variables(KLCMethod*, KLCTop*) {}
void fe_set_condition(KLCMethod*, bool, KLCTop*) {}
ZSObject* fe_method_foreign(KLCMethod*) { return nullptr; }
void fe_set_method_foreign(KLCMethod*, ZSObject*) {}
void fe_begin_body(KLCMethod*) {}
void fe_end_body(KLCMethod*) {}
void fe_compile_method(KLCMethod*) {}

KLCTop* elaborate_statement(KLCTop*) { return nullptr; }
void add_statement(KLCTop*) {}
KLCTop* push_compound() { return current_compound; }
KLCTop* pop_compound() { return current_compound; }
void fe_statement_done(KLCTop*) {}
KLCTop* declare_local_variable(ZSString*, KLCType*, KLCTop*) { return nullptr; }
KLCTop* make_return(int, KLCTop*) { return nullptr; }

KLCTop* fe_new_conditional() { return nullptr; }
void fe_conditional_part(KLCTop*, int, KLCTop*) {}
KLCTop* fe_new_loop() { return nullptr; }
void fe_loop_condition(KLCTop*, KLCTop*, bool) {}
void fe_loop_end(KLCTop*) {}
KLCTop* fe_leave_block(KLCTop*) { return nullptr; }
void fe_set_block_value(KLCTop*, KLCTop*) {}
KLCTop* fe_jump(bool, KLCTop*) { return nullptr; }

KLCTop* fe_assignment(KLCTop*, KLCTop*) { return nullptr; }
KLCTop* fe_modify(KLCTop*, KLCTop*, int, bool) { return nullptr; }
KLCTop* make_invocation(KLCTop*, ZSObject*, bool, KLCMeta*) { return nullptr; }
KLCTop* make_one_part_invocation(KLCTop*, ZSString*, KLCTop*) { return nullptr; }
KLCTop* make_unary_operator_invocation(int, KLCTop*) { return nullptr; }
KLCTop* make_binary_operator_invocation(int, KLCTop*, KLCTop*) { return nullptr; }
KLCTop* fe_old(KLCTop*) { return nullptr; }
KLCTop* fe_ite(KLCTop*, KLCTop*, KLCTop*) { return nullptr; }
KLCTop* fe_cast(KLCTop*, KLCType*) { return nullptr; }

KLCTop* fe_self_argument() {
    return current_method ? current_method->argumentNamed(unique_identifier("self")) : nullptr;
}

KLCTop* fe_identifier(ZSString* name) {
    if (current_method)
        if (KLCTop* v = current_method->searchVariableNamed(name)) return v;
    if (current_meta)
        if (KLCTop* e = klc_meta(current_meta)->searchEntityNamed(name, true, true, true, true))
            return e;
    if (!c_output) return KLCIdentifier::identifierWithName(name);
    error("undeclared variable `%@'", name);
    return nullptr;
}

KLCTop* fe_tuple(KLCTop* first) { return first; }
KLCTop* fe_tuple_append(KLCTop*, KLCTop*) { return nullptr; }
KLCTop* fe_tuple_value(KLCTop* tuple) { return tuple; }
KLCTop* fe_name_tuple(ZSCons*) { return nullptr; }

KLCTop* fe_catch_start(ZSCons*) { return nullptr; }
KLCTop* fe_bind_start() { return nullptr; }
KLCTop* fe_bind_handlers(ZSCons*) { return nullptr; }
KLCTop* fe_bind_end(KLCTop*, KLCTop*) { return nullptr; }
KLCTop* fe_unwind(ZSCons*, KLCTop*) { return nullptr; }

/*
 * Builds and appends the tree nodes that parsing and lowering share, with the current block as the
 * place where statements land. An expression passes through elaborate_statement, which resolves
 * and lowers it, then append_lowered, which appends it and answers what reads its value. Values
 * are stored through add_typed_assignment, which checks types, splits tuples and leaves
 * conversions to cast_if_needed. Tuple types are handled by recursion in temporaries, zeros and
 * assignments alike. The invocation builders only package name parts and arguments. Most of the
 * work depends on the globals current_meta and current_method and on klc_current_block().
 */
#include "compiler/tree/construction.h"

#include "compiler/tree/assignments.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/literals.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/methods.h"
#include "compiler/tree/overloads.h"
#include "compiler/tree/statements.h"
#include "compiler/tree/tuples.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

// --- Names and qualifiers --------------------------------------------------------

ZSString* getter_name(ZSString* variable) { return unique_identifier(vnk_format("%@", variable)); }

ZSString* setter_name(ZSString* variable) {
    return unique_identifier(vnk_format("set_%@", variable));
}

// Matches the whole value, not single bits: a combination such as KLC_STATIC | KLC_PUBLIC fits no
// case and gives null, which qualifier_name turns into a consistency failure.
static const char* qualifier_word(uint32_t bits) {
    switch (bits) {
    case 0:
        return "none";
    case KLC_STATIC:
        return "static";
    case KLC_DEFERRED:
        return "deferred";
    case KLC_MUTABLE:
        return "mutable";
    case KLC_REDEFINE:
        return "redefine";
    case KLC_REDECLARE:
        return "redeclare";
    case KLC_PUBLIC:
        return "public";
    case KLC_PROTECTED:
        return "protected";
    case KLC_PRIVATE:
        return "private";
    default:
        return nullptr;
    }
}

ZSString* qualifier_name(uint32_t bits) {
    const char* word = qualifier_word(bits);
    if (!word) VNK_CONSISTENCY_FAILURE();
    return ZSString::stringWithCString(word);
}

// A group is admitted as a whole: one allowed bit of KLC_PROTECTION keeps whichever bits of that
// group were given. Since the rejected bits are named by qualifier_name, a rejected group must
// hold just one given qualifier, or the warning ends in a consistency failure.
uint32_t drop_inapplicable_qualifiers(uint32_t given, uint32_t allowed) {
    static const uint32_t groups[] = {KLC_STATIC, KLC_DEFERRED, KLC_REDO, KLC_PROTECTION,
                                      KLC_MUTABLE};
    for (uint32_t group : groups)
        if ((given & group) && !(allowed & group)) {
            ::warning("inapplicable %@ qualifier ignored", qualifier_name(given & group));
            given &= ~group;
        }
    return given;
}

// --- Descriptions ------------------------------------------------------------------

ZSString* describe_enumerated_types(ZSEnumerator* items, int skip, bool types) {
    ZSLocal<ZSMutableString> out(ZSMutableString::mutableString());
    bool any = false;
    // A null object ends the loop only when notEndP() also answers false, so a null element in the
    // middle is still described. A null enumerator skips the loop and yields "void".
    for (ZSObject* o; items && ((o = items->nextObject()) || items->notEndP());) {
        KLCTop* item = static_cast<KLCTop*>(o);
        if (skip > 0) {
            --skip;
            continue;
        }
        // A null item is passed on as a null type instead of being asked for its type.
        KLCTop* type = types || !item ? item : item->type();
        formac(out.get(), "%s%@", any ? ", " : "", type_description(type));
        any = true;
    }
    // Also reached when every item was skipped: with skip 1, a list of only A gives "void", while
    // A, B, C gives "B, C".
    if (!any) formac(out.get(), "void");
    return out;
}

ZSString* arguments_description(ZSVector* parts, ZSVector* arguments) {
    ZSLocal<ZSMutableString> out(ZSMutableString::mutableString());
    // The parts drive the description: null parts give an empty string, and arguments beyond the
    // last part are left out. Parts a and b with a single argument of type T give "`a' <T> `b'".
    int n = parts ? parts->length() : 0;
    int k = arguments ? arguments->length() : 0;
    for (int i = 0; i < n; ++i) {
        const char* sep = i ? " " : "";
        ZSObject* part = parts->_elementAtIndex(i);
        // An argument lost to a syntax error is described as of no type.
        KLCTop* argument = i < k ? static_cast<KLCTop*>(arguments->_elementAtIndex(i)) : nullptr;
        if (i < k)
            formac(out.get(), "%s`%@' <%@>", sep, part,
                   type_description(argument ? argument->type() : nullptr));
        else
            formac(out.get(), "%s`%@'", sep, part);
    }
    return out;
}

// --- Statements, variables and values ------------------------------------------------

void add_statement(KLCTop* node) {
    // A null node, or the lack of a current block, makes this a silent no-op, so callers can pass
    // on whatever lowering left them.
    KLCCompound* block = klc_current_block();
    if (node && block) block->addStatement(node);
}

// A compound without a result variable also answers null, because there is no result for a
// surrounding cast to read.
KLCCompound* block_written_by(KLCTop* lowered) {
    KLCTop* inner = lowered;
    while (KLCCast* cast = zs_cast<KLCCast>(inner))
        inner = cast->expr_;
    KLCCompound* block = zs_cast<KLCCompound>(inner);
    return block && block->resultVariable() ? block : nullptr;
}

KLCTop* append_lowered(KLCTop* lowered) {
    // A cast writes its operand's C wherever it is compiled: a cast of a
    // block whose value is read again (stored into a branch's temporary or a
    // block's result) would run the block a second time. The block stands
    // here instead and the cast reads its result.
    KLCCast* innermost = nullptr;
    // Walks from the outermost cast inwards; innermost ends as the cast whose operand is no longer
    // a cast, or null when the expression has no cast around it.
    for (KLCTop* e = lowered; KLCCast* cast = zs_cast<KLCCast>(e); e = cast->expr_)
        innermost = cast;
    // A bare block does not come this way: it is appended below like any expression and read
    // through its value().
    if (KLCCompound* block = innermost ? block_written_by(innermost->expr_) : nullptr) {
        add_statement(block);
        // Only the innermost operand changes. For (A)(B)block, the block is appended once and the
        // expression becomes (A)(B)result, with both casts intact.
        innermost->expr_.set(innermost, block->value());
        // The cast's types are declared where the whole cast would have
        // been.
        lowered->precompile();
        // The cast itself is answered without being appended; its C appears where the caller uses
        // it.
        return lowered;
    }
    add_statement(lowered);
    return lowered ? lowered->value() : nullptr;
}

KLCTop* elaborate_statement(KLCTop* expr) {
    // Nothing to elaborate: a skipped body or a reported parse error left no
    // expression.
    if (!expr) return nullptr;
    // Types are resolved in the context of the current meta before elaborate() runs, and only the
    // lowered form reaches the block.
    resolve_expression_type(expr, nullptr, nullptr, klc_meta(current_meta));
    ZSLocal<KLCTop> lowered(expr->elaborate());
    return append_lowered(lowered);
}

// Without a current block the variable is answered undeclared.
KLCTop* add_variable_to_compound(KLCTop* variable) {
    if (KLCCompound* block = klc_current_block()) block->addVariable(variable);
    return variable;
}

// With no current block, the temporary is created but declared nowhere here. Otherwise reusable
// decides between the block's own pool and a fresh variable.
KLCTop* single_temporary_for_type(KLCType* type, bool reusable) {
    KLCCompound* block = klc_current_block();
    if (!block) return KLCLocalVar::temporaryLocalWithType(type);
    if (reusable) return block->temporaryWithType(type);
    KLCLocalVar* temporary = KLCLocalVar::temporaryLocalWithType(type);
    KLCCustomMethod* method = zs_cast<KLCCustomMethod>(current_method);
    // The method's body is preferred to the current block, which may be nested inside it. The
    // block serves as fallback when the current method is not a KLCCustomMethod or has no body
    // yet.
    KLCCompound* body = method && method->body() ? method->body() : block;
    body->addVariable(temporary);
    return temporary;
}

// The type must be a tuple type, as asTypeTuple() is used unchecked. Elements go back through
// temporary_for_type, so (A, (B, C)) gives one temporary and a nested tuple of two, all with the
// same reusable choice.
KLCTop* tuple_temporary_for_type(KLCType* type, bool reusable) {
    KLCTypeTuple* tuple = type->asTypeTuple();
    ZSLocal<KLCTuple> temporaries(KLCTuple::tuple());
    for (int i = 0; i < tuple->elementCount(); ++i)
        temporaries->addElement(temporary_for_type(tuple->elementAt(i), reusable));
    temporaries->setType(type);
    temporaries->setIsTemporary();
    return temporaries;
}

KLCTop* temporary_for_type(KLCType* type, bool reusable) {
    if (!type) return shared_error_expression;
    if (type->asTypeTuple()) return tuple_temporary_for_type(type, reusable);
    return single_temporary_for_type(type, reusable);
}

// A null type is accepted and gives "0" with no type. For (A, (B, C)) the recursion gives (0, (0,
// 0)), each tuple carrying its own type.
KLCTop* default_value_for_type(KLCType* type) {
    KLCTypeTuple* tuple = type ? type->asTypeTuple() : nullptr;
    if (!tuple) return KLCForeignExpr::foreignWithType(type, ZSString::stringWithCString("0"));
    ZSLocal<KLCTuple> zeros(KLCTuple::tuple());
    for (int i = 0; i < tuple->elementCount(); ++i)
        zeros->addElement(default_value_for_type(tuple->elementAt(i)));
    zeros->setType(type);
    return zeros;
}

KLCTop* add_typed_assignment(KLCTop* lhs, KLCTop* rhs) {
    // A missing or erroneous side ends the assignment without another message and without a store.
    // The lhs is answered on every path, so callers can go on with it.
    if (!lhs || lhs->isError() || !rhs || rhs->isError()) return lhs;
    // The void expression takes any value: the value is evaluated for its
    // effect alone.
    if (lhs == void_expression) {
        add_statement(rhs);
        return lhs;
    }
    if (lhs->lhsInvalid()) {
        ::error("invalid lhs");
        return lhs;
    }
    KLCMeta* context = klc_meta(current_meta);
    KLCType* lt = lhs->type();
    KLCType* rt = rhs->type();
    // A negative match means the types do not fit. The check is skipped when either side has no
    // type.
    if (lt && rt && lt->matchesConvertibly(rt->actualSelf(context)) < 0) {
        ::error("lhs type %@ does not match rhs type %@", type_description(lt),
                type_description(rt));
        return lhs;
    }
    ZSVector* right = rhs->tupleElements();
    ZSVector* left = lhs->tupleElements();
    // Element pairs recurse in index order, each with its own check and cast, so nested tuples
    // split further and a void_expression element merely evaluates its value. If one side has no
    // elements or the lengths differ, the whole value is stored by one assignment below.
    if (right && left && right->length() == left->length()) {
        for (int i = 0; i < left->length(); ++i)
            add_typed_assignment(static_cast<KLCTop*>(left->_elementAtIndex(i)),
                                 static_cast<KLCTop*>(right->_elementAtIndex(i)));
        return lhs;
    }
    ZSLocal<KLCAssignment> store(KLCAssignment::assignmentWithLhs(lhs, cast_if_needed(rhs, lt)));
    store->setType(lt);
    add_statement(store);
    return lhs;
}

// Untyped expressions and types that do not resolve to metas come back unchanged, so only object
// types gain a cast.
KLCTop* cast_if_needed(KLCTop* expr, KLCType* type) {
    if (!type || !expr || !expr->type()) return expr;
    KLCMeta* context = klc_meta(current_meta);
    KLCType* from = expr->type()->actualSelf(context);
    KLCType* to = type->actualSelf(context);
    if (!from->asMeta() || !to->asMeta()) return expr;
    // The C type of the target is that of the class it names, not of its
    // poser: a poser's instance stored where the posed class is declared is
    // the same class to the language but another C type.
    KLCType* from_c = expr->type()->actualSelfNonPosing(context);
    KLCType* to_c = type->actualSelfNonPosing(context);
    // Both pairs must agree before the cast can be dropped. If Q poses as P, a Q value and a P
    // target can be equal in from and to yet differ in from_c and to_c; the cast to P is then
    // still made.
    if (from == to && from_c == to_c) return expr;
    KLCCast* cast = KLCCast::castWithExpr(expr, to_c);
    cast->setType(to_c);
    return cast;
}

// --- Invocation builders --------------------------------------------------------------

KLCTop* make_invocation(KLCTop* receiver, ZSObject* parts, bool super, KLCMeta* confined) {
    ZSLocal<ZSVector> names(ZSVector::vector());
    // Stays null for a bare name part, which tells an invocation without arguments from one with a
    // list.
    ZSLocal<ZSVector> arguments;
    if (parts && parts->consp()) {
        arguments = ZSVector::vector();
        // Splits the pairs into two parallel vectors: ((a . x) (b . y)) gives names [a, b] and
        // arguments [x, y], so equal indexes belong together.
        for (ZSCons* c = static_cast<ZSCons*>(parts); c; c = static_cast<ZSCons*>(c->cdr.get())) {
            ZSCons* pair = static_cast<ZSCons*>(c->car.get());
            names->addElement(pair->car.get());
            arguments->addElement(pair->cdr.get());
        }
    } else {
        names->addElement(parts);
    }
    return KLCUnvocation::unvocationWithReceiver(receiver, klc_meta(current_meta), arguments, names,
                                                 super, confined);
}

KLCTop* make_one_part_invocation(KLCTop* receiver, ZSString* part, KLCTop* argument) {
    ZSLocal<ZSCons> parts(ZSCons::cons(ZSCons::cons(part, argument), nullptr));
    return make_invocation(receiver, parts, false, nullptr);
}

// The class side that answers the operators: the current meta's, or Top's
// for an expression read outside any extension after a parse error.
static KLCTop* operator_receiver() {
    // A current meta is asked for its class, whereas vnk_top_class is already the class side and
    // is used directly.
    KLCType* side = current_meta ? klc_meta(current_meta)->itsClass() : klc_meta(vnk_top_class);
    return KLCExpr::exprWithType(side);
}

KLCTop* make_unary_operator_invocation(ZSString* op, KLCTop* operand) {
    ZSLocal<KLCTop> receiver(operator_receiver());
    ZSLocal<ZSCons> parts(ZSCons::cons(ZSCons::cons(op, operand), nullptr));
    return make_invocation(receiver, parts, false, nullptr);
}

// The operator names the first part and a colon the second: for op "+", a + b becomes ((+ . a) (:
// . b)), hence names [+, :] and arguments [a, b]. The left operand is thus an argument, not the
// receiver.
KLCTop* make_binary_operator_invocation(ZSString* op, KLCTop* lhs, KLCTop* rhs) {
    ZSLocal<KLCTop> receiver(operator_receiver());
    ZSLocal<ZSCons> parts(ZSCons::cons(ZSCons::cons(op, lhs), nullptr));
    parts->cdr.set(parts, ZSCons::cons(ZSCons::cons(colon_identifier, rhs), nullptr));
    return make_invocation(receiver, parts, false, nullptr);
}

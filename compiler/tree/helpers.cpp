/*
 * Interns names, words types and methods for messages, and settles the type of an expression.
 * resolve_expression_type asks the expression for its possible types, decides between them in a
 * free context and reports failure through the description functions. filter_expected_types
 * narrows a list of expected types to those that a known type fits.
 */
#include "compiler/tree/helpers.h"

#include "compiler/tree/extensions.h"

#include "compiler/tree/metas.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/types.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/utilities.h"

ZSString* unique_identifier(ZSString* name) {
    ZSSet* set = vnk_locked(identifier_set, ZSSet::set);
    // An equal string entered earlier is returned in place of the argument, so interned names can
    // be compared by pointer. A new name becomes the shared object itself and must not be changed
    // later.
    if (ZSObject* found = set->member(name)) return static_cast<ZSString*>(found);
    set->addElement(name);
    return name;
}

ZSString* unique_identifier(const char* name) {
    return unique_identifier(ZSString::stringWithCString(name));
}

ZSString* type_description(KLCTop* type) {
    if (!type) return ZSString::stringWithCString("nil");
    // Tested first, so that it gets its fixed wording.
    if (type == any_reference_type) return ZSString::stringWithCString("any reference type");
    if (KLCMeta* meta = type->asMeta()) return vnk_meta_description(meta->structure());
    if (KLCTypeTuple* tuple = type->asTypeTuple()) {
        ZSMutableString* out = ZSMutableString::mutableString();
        formac(out, "(");
        for (int i = 0; i < tuple->elementCount(); ++i)
            formac(out, "%s%@", i ? ", " : "", type_description(tuple->elementAt(i)));
        formac(out, ")");
        return out;
    }
    return vnk_format("%@", type->typeName());
}

ZSString* type_list_description(ZSCons* types) {
    int n = types ? types->length() : 0;
    ZSMutableString* out = ZSMutableString::mutableString();
    int i = 0;
    for (ZSCons* c = types; c; c = static_cast<ZSCons*>(c->cdr.get()), ++i) {
        // Two types read "a and b", three read "a, b, and c".
        const char* sep = i == 0 ? "" : n == 2 ? " and " : i == n - 1 ? ", and " : ", ";
        formac(out, "%s%@", sep, type_description(static_cast<KLCTop*>(c->car.get())));
    }
    return out;
}

ZSString* describe_argument_types(ZSVector* arguments, int implicit) {
    ZSMutableString* out = ZSMutableString::mutableString();
    // Implicit arguments are skipped: with 4 arguments and implicit 2, those at 2 and 3 are
    // listed. Nothing left, or no vector, gives "void".
    int n = arguments ? arguments->length() : 0;
    for (int i = implicit; i < n; ++i) {
        KLCTop* argument = static_cast<KLCTop*>(arguments->_elementAtIndex(i));
        formac(out, "%s%@", i > implicit ? ", " : "", type_description(argument->type()));
    }
    if (n <= implicit) formac(out, "void");
    return out;
}

ZSString* method_description(KLCMethod* method, bool withClass) {
    // Reads like "<int> `count' <void>".
    ZSString* text =
        vnk_format("<%@> `%@' <%@>", type_description(method->returnType()), method->methodName(),
                   describe_argument_types(method->arguments(), method->implicitArguments()));
    if (withClass && method->extension())
        text = vnk_format("%@ implemented by %@", text,
                          vnk_meta_description(method->extension()->structure()->meta()));
    return text;
}

ZSCons* klc_list(ZSObject* a) { return ZSCons::cons(a, nullptr); }

ZSCons* filter_expected_types(KLCType* type, ZSCons* expected, KLCType*, KLCMeta* context,
                              const int* path, int index) {
    // Null means that no type fits. Without expectations the type itself is the only answer.
    if (!type) return nullptr;
    KLCType* t = type->actualSelf(context);
    if (!expected) return klc_list(t);
    ZSLocal<ZSCons> head;
    ZSCons* tail = nullptr;
    for (ZSCons* c = expected; c; c = static_cast<ZSCons*>(c->cdr.get())) {
        KLCType* e = static_cast<KLCType*>(c->car.get());
        // The part of the candidate that index and path select is compared, but the whole
        // candidate is kept, in the given order. The dynamic type is compared as it stands. A
        // negative conversion result rejects.
        KLCType* at = e == dynamic_type ? e : e->typeAt(index, path);
        if (at && (at == t || at->matchesConvertibly(t) >= 0)) zs_append_cell(head, tail, e);
    }
    return head;
}

KLCTop* resolve_expression_type(KLCTop* expr, ZSCons* expected, KLCType* cast, KLCMeta* context) {
    if (!expr) VNK_CONSISTENCY_FAILURE();
    // Returned as it is, without another message.
    if (expr->isError()) return expr;
    ZSLocal<ZSCons> answer(expr->resolveWithExpected(expected, cast, context, nullptr, -1));
    // Nothing outside decides here, so one type is chosen and the expression resolved again with
    // it. Void wins if possible, otherwise the first: int and void give void, int and float give
    // int.
    if (answer && !expr->type() && !expected && !cast) {
        KLCType* only = static_cast<KLCType*>(answer->car.get());
        for (ZSCons* c = answer; c; c = static_cast<ZSCons*>(c->cdr.get()))
            if (c->car.get() == basic_types[KLC_VOID]) only = basic_types[KLC_VOID];
        answer = expr->resolveWithExpected(klc_list(only), nullptr, context, nullptr, -1);
    }
    if (answer && expr->type()) return expr;
    // After the report the expression is still returned, possibly without a type.
    error("unable to deduce type of expression");
    if (answer) note_at(expr, "with possible types %@", type_list_description(answer));
    if (expected)
        note_at(expr, "in context of possible types: %@", type_list_description(expected));
    else if (cast)
        note_at(expr, "in context of cast to %@", type_description(cast));
    else
        note_at(expr, "in void context");
    return expr;
}

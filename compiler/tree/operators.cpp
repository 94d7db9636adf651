#include "compiler/tree/operators.h"

#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCBuiltinMethod);

ZSString* operator_names[KLC_NUM_OPERATORS];

namespace {
constexpr const char* operator_text[KLC_NUM_OPERATORS] = {
    "-", "~", "!", "*",  "/",  "%",  "+",  "-", "<<", ">>", ">>>", "&",
    "|", "^", "<", "<=", "!=", "==", ">=", ">", "&&", "||", "->",
};

// Operand masks: bit k for basic kind k; a second mask of 0 makes a unary
// operator, kSameType the first operand's type.
constexpr int kSameType = 0x2000;
constexpr int bit(int kind) { return 1 << kind; }
constexpr int kAllKinds = 0x1fff;

struct OperatorRow {
    int op;
    int result; // the result kind; -1: the first operand's kind
    int first;
    int second;
};

constexpr int B = bit(KLC_BOOLEAN), Y = bit(KLC_BYTE), C = bit(KLC_CHAR), I = bit(KLC_INT),
              L = bit(KLC_LONG), F = bit(KLC_FLOAT), D = bit(KLC_DOUBLE);
constexpr int kFirst = -1;

// The table, grouped by operator: each row one pair of operand kinds.
constexpr OperatorRow operator_table[] = {
    {KLC_OP_NEG, kFirst, I, 0},
    {KLC_OP_NEG, kFirst, L, 0},
    {KLC_OP_NEG, kFirst, F, 0},
    {KLC_OP_NEG, kFirst, D, 0},
    {KLC_OP_NOT, kFirst, B, 0},
    {KLC_OP_NOT, kFirst, I, 0},
    {KLC_OP_NOT, kFirst, L, 0},
    {KLC_OP_LNOT, KLC_BOOLEAN, kAllKinds, 0},
#define KLC_ARITHMETIC(op)                                                                         \
    {op, kFirst, Y, Y}, {op, kFirst, C, C}, {op, kFirst, I, I}, {op, kFirst, L, L},                \
        {op, kFirst, F, F}, {                                                                      \
        op, kFirst, D, D                                                                           \
    }
    KLC_ARITHMETIC(KLC_OP_MUL),
    KLC_ARITHMETIC(KLC_OP_DIV),
    {KLC_OP_MOD, kFirst, Y, Y},
    {KLC_OP_MOD, kFirst, C, C},
    {KLC_OP_MOD, kFirst, I, L},
    {KLC_OP_MOD, kFirst, L, L},
    KLC_ARITHMETIC(KLC_OP_ADD),
    KLC_ARITHMETIC(KLC_OP_SUB),
#undef KLC_ARITHMETIC
    {KLC_OP_SHL, kFirst, I, I},
    {KLC_OP_SHL, kFirst, L, I},
    {KLC_OP_SHR, kFirst, I, I},
    {KLC_OP_SHR, kFirst, L, I},
    {KLC_OP_USHR, kFirst, I, I},
    {KLC_OP_USHR, kFirst, L, I},
#define KLC_BITWISE(op)                                                                            \
    {op, kFirst, B, B}, {op, kFirst, Y, Y}, {op, kFirst, C, C}, {op, kFirst, I, I}, {              \
        op, kFirst, L, L                                                                           \
    }
    KLC_BITWISE(KLC_OP_AND),
    KLC_BITWISE(KLC_OP_OR),
    KLC_BITWISE(KLC_OP_XOR),
#undef KLC_BITWISE
#define KLC_COMPARISON(op)                                                                         \
    {op, KLC_BOOLEAN, Y, Y}, {op, KLC_BOOLEAN, C, C}, {op, KLC_BOOLEAN, I, I},                     \
        {op, KLC_BOOLEAN, L, L}, {op, KLC_BOOLEAN, F, F}, {                                        \
        op, KLC_BOOLEAN, D, D                                                                      \
    }
    KLC_COMPARISON(KLC_OP_LT),
    KLC_COMPARISON(KLC_OP_LE),
    {KLC_OP_NE, KLC_BOOLEAN, kAllKinds, kSameType},
    {KLC_OP_EQ, KLC_BOOLEAN, kAllKinds, kSameType},
    KLC_COMPARISON(KLC_OP_GE),
    KLC_COMPARISON(KLC_OP_GT),
#undef KLC_COMPARISON
    {KLC_OP_LAND, KLC_BOOLEAN, B, B},
    {KLC_OP_LOR, KLC_BOOLEAN, B, B},
    {KLC_OP_IMPLIES, KLC_BOOLEAN, B, B},
};
static_assert(sizeof operator_table / sizeof operator_table[0] == 86);

ZSCons* item(ZSString* part, KLCTop* argument) {
    return ZSCons::cons(part, ZSCons::cons(argument, nullptr));
}

KLCVariable* operand(const char* name, KLCType* type) {
    return KLCVariable::variableWithName(unique_identifier(name), type);
}

// The operator methods once made, and the selector of each: a later
// start-up in the same process (a new model, as the fuzz target makes for
// every input) moves the same methods to the new Top and enters the same
// selectors into the new model, their declarations not yet written, instead
// of making them anew. Their operands and types are the lasting basic types.
// A model whose registries hold no selector yet gets all of them at once,
// as they were after the first move, and a Top without methods its method
// lists at once, as the first move made them.
ZSVector* made_methods = nullptr;
ZSVector* made_selectors = nullptr;
ZSObject* entered_selectors = nullptr;
ZSVector* moved_lists = nullptr;
bool keep_made_methods = false;

int move_methods(KLCExtension* top) {
    int n = made_methods->length();
    bool all_at_once = entered_selectors && vnk_enter_kept_selectors(entered_selectors);
    bool first = !entered_selectors && vnk_selector_table()->length() == 0 &&
                 vnk_arg_types_table()->length() == 0;
    bool lists_at_once = moved_lists && top->methods()->length() == 0;
    bool first_lists = !moved_lists && top->methods()->length() == 0;
    for (int i = 0; i < n; ++i) {
        auto* m = static_cast<KLCBuiltinMethod*>(made_methods->_elementAtIndex(i));
        m->extension_.set(m, top);
        m->the_selector_.set(m, nullptr);
        if (!lists_at_once) top->addMethod(m);
        auto* s = static_cast<VNKSelector*>(made_selectors->_elementAtIndex(i));
        if (!all_at_once) VNKSelector::enterAgain(s);
        klc_selector(s)->setDeclarationOutputP(false);
    }
    if (lists_at_once) {
        for (int i = 0; i < moved_lists->length(); ++i) {
            ZSVector* list = ZSVector::vectorWithSequence(moved_lists->_elementAtIndex(i));
            top->methods()->setObject(
                list, static_cast<KLCMethod*>(list->_elementAtIndex(0))->firstNamePart());
            top->methodLists()->addElement(list);
        }
    }
    if (first_lists) {
        moved_lists = ZSVector::vector();
        moved_lists->gcLock();
        for (int i = 0; i < top->methodLists()->length(); ++i)
            moved_lists->addElement(
                ZSVector::vectorWithSequence(top->methodLists()->_elementAtIndex(i)));
    }
    if (first) {
        entered_selectors = vnk_keep_selectors();
        entered_selectors->gcLock();
    }
    return n;
}

void keep_method(KLCBuiltinMethod* m) {
    if (!keep_made_methods) return;
    vnk_locked(made_methods, ZSVector::vector)->addElement(m);
    vnk_locked(made_selectors, ZSVector::vector)
        ->addElement(KLCMethod::selectorForMethod(m, nullptr, false));
}
} // namespace

const char* klc_operator_text(int op) { return operator_text[op]; }

void KLCBuiltinMethod::keepAcrossStartUps() { keep_made_methods = true; }

int KLCBuiltinMethod::startUp() {
    KLCExtension* top = klc_extension(vnk_top_class ? vnk_top_class->mainExtension() : nullptr);
    if (!top) VNK_CONSISTENCY_FAILURE();
    if (!colon_identifier) {
        colon_identifier = unique_identifier(":");
        colon_identifier->gcLock();
    }
    for (int op = 0; op < KLC_NUM_OPERATORS; ++op)
        operator_names[op] = unique_identifier(operator_text[op]);
    if (made_methods) return move_methods(top);
    int made = 0;
    for (const OperatorRow& row : operator_table) {
        ZSString* name = operator_names[row.op];
        for (int k = 0; k < KLC_NUM_BASIC; ++k) {
            if (!(row.first & bit(k)) || k == KLC_CLASS_ID || k == KLC_INSTANCE_ID) continue;
            KLCType* firstType =
                k == KLC_ID ? static_cast<KLCType*>(any_reference_type) : basic_types[k];
            KLCType* result = basic_types[row.result == kFirst ? k : row.result];
            auto add = [&](ZSCons* items) {
                ZSLocal<ZSCons> keep(items);
                KLCBuiltinMethod* m = methodWithExtension(top, items, result, row.op);
                top->addMethod(m);
                keep_method(m);
                ++made;
            };
            if (row.second == 0) {
                add(ZSCons::cons(item(name, operand("arg-1", firstType)), nullptr));
                continue;
            }
            for (int j = 0; j < KLC_NUM_BASIC; ++j) {
                bool same = row.second == kSameType;
                if (!same && !(row.second & bit(j))) continue;
                KLCType* secondType = same ? firstType : basic_types[j];
                ZSLocal<ZSCons> first(item(name, operand("arg-1", firstType)));
                add(ZSCons::cons(
                    first.get(),
                    ZSCons::cons(item(colon_identifier, operand("arg-2", secondType)), nullptr)));
                if (same) break;
            }
        }
    }
    return made;
}

KLCBuiltinMethod* KLCBuiltinMethod::methodWithExtension(KLCExtension* extension, ZSCons* nameTypes,
                                                        KLCType* returnType, int op) {
    return gcAlloc<KLCBuiltinMethod>()->initWithExtension(extension, nameTypes, returnType, op);
}

KLCBuiltinMethod* KLCBuiltinMethod::initWithExtension(KLCExtension* extension, ZSCons* nameTypes,
                                                      KLCType* returnType, int index) {
    op = index;
    KLCMethod::initWithExtension(extension, nameTypes, returnType, true);
    return this;
}

ZSString* KLCBuiltinMethod::outputName() {
    if (!output_name_) output_name_.set(this, internal_name_);
    return output_name_;
}

// The C text of operand I, converted to the operator's operand type where C
// would not convert it so: an int operand of the long multiplication (chosen
// for `long x = i * i`) or a float operand of the double division is
// computed at the operator's width, and a negative byte compared as a char
// is the char it widens to, not a negative int. C promotes byte and char
// operands of int operators as the language widens them.
ZSObject* KLCBuiltinMethod::operandResult(KLCTop* operand, int i) {
    KLCBasic* want = zs_cast<KLCBasic>(argumentAt(i)->type());
    KLCBasic* have = zs_cast<KLCBasic>(operand->type());
    if (want && have && want != have && want->basicKind() != KLC_INT)
        return vnk_format("((%@) (%@))", want->outputTypeName(), operand->result());
    return operand->result();
}

ZSObject* KLCBuiltinMethod::resultOfInvocation(KLCTop* invocation) {
    ZSVector* args = invocation->invocationArguments();
    KLCTop* a = static_cast<KLCTop*>(args->_elementAtIndex(0));
    const char* text = operator_text[op];
    switch (op) {
    case KLC_OP_NEG:
    case KLC_OP_LNOT:
        return vnk_format("%s(%@)", text, operandResult(a, 0));
    case KLC_OP_NOT:
        // The complement of a truth value is its negation: C's ~ on 1 is not 0.
        if (a->type() == basic_types[KLC_BOOLEAN]) return vnk_format("!(%@)", a->result());
        return vnk_format("%s(%@)", text, operandResult(a, 0));
    default:
        break;
    }
    KLCTop* b = static_cast<KLCTop*>(args->_elementAtIndex(1));
    switch (op) {
    case KLC_OP_USHR: {
        // The unsigned type of the operator's width: a long is not cut to 32
        // bits first.
        bool wide = argumentAt(0)->type() == basic_types[KLC_LONG];
        return vnk_format("(%s) %@ >> %@", wide ? "unsigned long long" : "unsigned",
                          operandResult(a, 0), b->result());
    }
    case KLC_OP_NE:
    case KLC_OP_EQ: {
        KLCType* ta = a->type();
        KLCType* tb = b->type();
        bool cast = ta && tb && ta->isObjectType() && tb->isObjectType() && ta != tb;
        return vnk_format("(%@) %s (%s%@)", operandResult(a, 0), text, cast ? "(void *) " : "",
                          operandResult(b, 1));
    }
    case KLC_OP_LAND:
    case KLC_OP_LOR:
    case KLC_OP_IMPLIES:
        VNK_CONSISTENCY_FAILURE();
    default:
        return vnk_format("(%@) %s (%@)", operandResult(a, 0), text, operandResult(b, 1));
    }
}

// Type inference over lists of candidate types, and the invocation that
// waits for overload resolution to choose its method.
#pragma once

#include "compiler/tree/node.h"

// The types of A that B has a related type for, each the more general one;
// with an order, the types in both lists, walked in that order.
ZSCons* common_types(ZSCons* a, ZSCons* b, ZSCons* order);
// Same length, elements pairwise equal (the mode must be given).
bool type_lists_equal(ZSCons* a, ZSCons* b, ZSObject* mode);
// The list with x in front, unless an equal element is in it already.
ZSCons* list_add_unique(KLCTop* x, ZSCons* list);
// Merges into the result, kept in the order of the expected types, every
// expected type that t converts to.
ZSCons* filter_types_by_conversion(KLCType* t, ZSCons* result, ZSCons* expected);
// The candidate that fits t best (distance towards the candidates, or from
// them); an exact type wins at once.
KLCType* best_matching_type(KLCType* t, ZSCons* candidates, KLCMeta* context, const int* path,
                            int index, bool towardsCandidates);

// The resolution of a node that takes its type from an inner expression
// (a break's value, an old value): the inner one's answer while it has no
// type, else the node, typed like it, resolves as any expression.
ZSCons* resolve_like(KLCExpr* node, KLCTop* inner, ZSCons* expected, KLCType* cast,
                     KLCMeta* context, const int* path, int index);

class KLCUnvocation final : public KLCExpr {
    ZS_CLASS(KLCUnvocation, KLCExpr)
public:
    ZSRef<ZSVector> name_parts_;
    ZSRef<KLCTop> receiver_;
    ZSRef<KLCMeta> sender_;
    ZSRef<ZSVector> arguments_;
    ZSRef<ZSCons> eligible_methods_;
    ZSRef<ZSVector> possible_arg_types_;
    ZSRef<KLCMeta> confined_;
    unsigned super_p : 1 = 0;

    static KLCUnvocation* unvocationWithReceiver(KLCTop* receiver, KLCMeta* sender,
                                                 ZSVector* arguments, ZSVector* nameParts,
                                                 bool super, KLCMeta* confined);
    ZSVector* nameParts() const { return name_parts_; }
    KLCTop* receiver() const { return receiver_; }
    ZSVector* invocationArguments() override { return arguments_; }
    ZSCons* eligibleMethods() const { return eligible_methods_; }
    bool superp() const { return super_p; }
    KLCTop* resolveInContext(KLCMeta* meta) override;
    KLCTop* oldsEliminated() override;
    KLCTop* conditionCopyFor(KLCMethod* method) override;
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* elaborate() override;
    ZSString* exprName() override;
    void description(ZSObject* stream) override;
    void gcReference() override;

private:
    KLCMeta* receiverMeta();
    bool collectCandidates(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                           int index);
    void rebuildArgumentTypes(KLCMeta* r);
    template <class F> void mapOperands(F f);
};

// The nodes that move values: assignments, operator assignments and
// increments, returns, explicit casts, variable references and the `old`
// values of postconditions.
#pragma once

#include "compiler/tree/node.h"

class KLCCompound;

// The shared base of operator assignments and returns. Passes may replace either side, so take
// lhs() and rhs() afresh after a pass instead of keeping the old pointers.
class KLCAssignment : public KLCExpr {
    ZS_CLASS(KLCAssignment, KLCExpr)
public:
    // References held in fields must be marked in gcReference; a subclass marks its own and then
    // calls Super.
    ZSRef<KLCTop> lhs_;
    ZSRef<KLCTop> rhs_;

    static KLCAssignment* assignmentWithLhs(KLCTop* lhs, KLCTop* rhs);
    KLCAssignment* initWithLhs(KLCTop* lhs, KLCTop* rhs);
    KLCTop* lhs() const { return lhs_; }
    KLCTop* rhs() const { return rhs_; }
    // An assignment used as an expression stands for its left side, as in a = (b = c), where a
    // receives b.
    KLCTop* value() override { return lhs_; }
    KLCTop* resolveInContext(KLCMeta* meta) override;
    KLCTop* oldsEliminated() override;
    KLCTop* conditionCopyFor(KLCMethod* method) override;
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* elaborate() override;
    KLCTop* precompile() override;
    void compile() override;
    void compileAssignmentToTuple(KLCTop* tuple) override;
    ZSObject* result() override;
    void gcReference() override;
};

// Here rhs_ holds the whole operator invocation, with the left side as one operand, and not just
// the operand written after the operator.
class KLCModAssign final : public KLCAssignment {
    ZS_CLASS(KLCModAssign, KLCAssignment)
public:
    // Nonzero when the expression's value is the one from before the change.
    unsigned post_not_pre = 0;

    // The operator is an index into operator_names.
    static KLCModAssign* assignmentWithLhs(KLCTop* lhs, KLCTop* rhs, int op, bool post);
    KLCTop* elaborate() override;
};

// The left side is the place of the method's result. Storing there and jumping away are separate
// steps, and this node emits only the jump.
class KLCReturn final : public KLCAssignment {
    ZS_CLASS(KLCReturn, KLCAssignment)
public:
    // Null until elaborate sets it, so elaborate must run before compile.
    ZSRef<KLCCompound> from_;

    static KLCReturn* returnWithLhs(KLCTop* lhs, KLCTop* rhs);
    KLCTop* elaborate() override;
    KLCTop* precompile() override;
    void compile() override;
    void gcReference() override;
};

class KLCCast final : public KLCExpr {
    ZS_CLASS(KLCCast, KLCExpr)
public:
    // The type as written in the source; type_ stays null until resolveWithExpected copies it.
    ZSRef<KLCType> desired_type_;
    ZSRef<KLCTop> expr_;

    static KLCCast* castWithExpr(KLCTop* expr, KLCType* type);
    KLCTop* resolveInContext(KLCMeta* meta) override;
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* elaborate() override;
    KLCTop* precompile() override;
    void compile() override;
    void compileAssignment(KLCTop* value) override;
    KLCTop* lhsInvalid() override;
    ZSObject* result() override;
    void gcReference() override;
};

// A use of a variable in the tree, which lasts until precompile answers the variable in its place.
class KLCVarRef final : public KLCExpr {
    ZS_CLASS(KLCVarRef, KLCExpr)
public:
    // Must not be null: creation reads its type and the methods call it without a test.
    ZSRef<KLCTop> var_;

    static KLCVarRef* referenceToVariable(KLCTop* variable);
    KLCTop* variable() const { return var_; }
    KLCVariable* asVariable() override;
    bool checkProperArgument(KLCMethod* method) override;
    void compileAssignment(KLCTop* value) override;
    KLCTop* lhsInvalid() override;
    ZSObject* outputDeclaration(ZSObject* stream) override;
    ZSObject* outputReference() override;
    ZSObject* result() override;
    KLCTop* precompile() override;
    KLCTop* conditionCopyFor(KLCMethod* method) override;
    void gcReference() override;
};

// Has no compile of its own, because it must be gone after oldsEliminated; elaborate and
// precompile both answer the error expression.
class KLCOld final : public KLCExpr {
    ZS_CLASS(KLCOld, KLCExpr)
public:
    ZSRef<KLCTop> expr_;

    static KLCOld* with(KLCTop* expr);
    KLCTop* resolveInContext(KLCMeta* meta) override;
    KLCTop* oldsEliminated() override;
    KLCTop* conditionCopyFor(KLCMethod* method) override;
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* elaborate() override;
    KLCTop* precompile() override;
    void gcReference() override;
};

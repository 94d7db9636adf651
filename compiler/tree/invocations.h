// The invocation of a chosen method: short-circuit operators become
// conditionals, other values go into temporaries, and the C call goes
// through the run-time's dispatch.
#pragma once

#include "compiler/tree/node.h"

class KLCCompound;

class KLCInvocation final : public KLCExpr {
    ZS_CLASS(KLCInvocation, KLCExpr)
public:
    ZSRef<KLCCompound> context_;
    ZSRef<KLCMethod> method_;
    ZSRef<KLCTop> receiver_;
    // Null for an ordinary call; when set, precompile declares the reference through which this
    // super is reached.
    ZSRef<KLCMeta> the_super_;
    // Elements are replaced in place by elaborate and precompile, so arguments() gives different
    // nodes after each stage. The short-circuit operators have their left operand at index 0 and
    // the right one at index 1.
    ZSRef<ZSVector> arguments_;

    static KLCInvocation* invocationWithReceiver(KLCTop* receiver, KLCMeta* super,
                                                 KLCMethod* method, ZSVector* arguments,
                                                 KLCType* returnType, KLCCompound* context);
    ZSVector* arguments() const { return arguments_; }
    ZSVector* invocationArguments() override { return arguments_; }
    KLCMethod* invocationMethod() override { return method_; }
    KLCMethod* method() const { return method_; }
    KLCTop* receiver() const { return receiver_; }
    KLCMeta* super() const { return the_super_; }
    ZSString* exprName() override;
    KLCTop* conditionCopyFor(KLCMethod* method) override;
    // Callers must go on with the returned node, which is a temporary whenever the call has a
    // value.
    KLCTop* elaborate() override;
    KLCTop* precompile() override;
    void compile() override;
    void compileStatement() override;
    void compileAssignmentToTuple(KLCTop* tuple) override;
    ZSObject* result() override;
    void gcReference() override;

private:
    // Needs both operands not yet elaborated, as it elaborates each in its proper block.
    KLCTop* elaborateShortCircuit(int op);
};

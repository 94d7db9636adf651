// The built-in operator methods: flat methods of Top's class side, made at
// start-up from the operator table, that write C operators in place of calls.
#pragma once

#include "compiler/tree/signatures.h"

// Operator codes: unary -, ~, !, then the binary operators.
enum KLCOperator : int {
    KLC_OP_NEG,
    KLC_OP_NOT,
    KLC_OP_LNOT,
    KLC_OP_MUL,
    KLC_OP_DIV,
    KLC_OP_MOD,
    KLC_OP_ADD,
    KLC_OP_SUB,
    KLC_OP_SHL,
    KLC_OP_SHR,
    KLC_OP_USHR,
    KLC_OP_AND,
    KLC_OP_OR,
    KLC_OP_XOR,
    KLC_OP_LT,
    KLC_OP_LE,
    KLC_OP_NE,
    KLC_OP_EQ,
    KLC_OP_GE,
    KLC_OP_GT,
    KLC_OP_LAND,
    KLC_OP_LOR,
    KLC_OP_IMPLIES,
    KLC_NUM_OPERATORS
};

// The names of the operators, interned by KLCBuiltinMethod::startUp (null
// before), so that the parser's name parts compare by identity.
extern ZSString* operator_names[KLC_NUM_OPERATORS];
const char* klc_operator_text(int op);

class KLCBuiltinMethod final : public KLCMethod {
    ZS_CLASS(KLCBuiltinMethod, KLCMethod)
public:
    int op = 0;

    // Adds the operator methods to the main extension of Top's class side;
    // answers how many were made.
    static int startUp();
    // Called before the first start-up by a process that starts the model
    // again (the fuzz target): the methods made are kept and moved to each
    // new model. A single run keeps nothing, so it allocates exactly what it
    // uses and its identity orders stay those of its own objects.
    static void keepAcrossStartUps();
    static KLCBuiltinMethod* methodWithExtension(KLCExtension* extension, ZSCons* nameTypes,
                                                 KLCType* returnType, int op);
    KLCBuiltinMethod* initWithExtension(KLCExtension* extension, ZSCons* nameTypes,
                                        KLCType* returnType, int op);
    bool builtinp() override { return true; }
    int operatorIndex() const { return op; }
    ZSString* outputName() override;
    ZSObject* resultOfInvocation(KLCTop* invocation) override;

private:
    ZSObject* operandResult(KLCTop* operand, int i);
};

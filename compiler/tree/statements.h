// Blocks with their variables and temporaries, the lowered if-then-else, the
// conditional expression, loops, break and continue, and numbered labels.
// Every expression has a value, so blocks, loops and conditionals keep theirs
// in a result variable.
#pragma once

#include "compiler/tree/node.h"

class ZSDictionary;
class KLCCompound;
class KLCLoop;
class KLCLabel;
class KLCCustomMethod;

class KLCCompound : public KLCExpr {
    ZS_CLASS(KLCCompound, KLCExpr)
public:
    ZSRef<KLCTop> value_;
    ZSRef<KLCTop> result_;
    // The enclosing block, or the custom method for a method body.
    ZSRef<KLCTop> container_;
    ZSRef<ZSVector> stats_;
    ZSRef<ZSDictionary> vars_;
    // The variables in order of declaration, the order of the C text.
    ZSRef<ZSVector> vars_order_;
    ZSRef<ZSVector> temp_free_;
    ZSRef<ZSVector> temp_use_;
    // The block is the body of a C function nested in the method's (a
    // handler or an unwind protection): a catch in it keeps the locals of
    // that function only.
    unsigned nested_function : 1 = 0;
    // The block holds a catch: its locals survive a longjmp.
    unsigned encloses_catch : 1 = 0;

    static KLCCompound* compoundWithContainer(KLCTop* container);
    KLCCompound* initWithContainer(KLCTop* container);

    KLCTop* container() const { return container_; }
    KLCCompound* containerBlock() const;
    // Once lowered, the block's value is its result variable, which
    // outlives the block.
    KLCTop* value() override { return result_ ? result_.get() : value_.get(); }
    void setValue(KLCTop* value) { value_.set(this, value); }
    KLCTop* resultVariable() const { return result_; }
    ZSVector* statements() const { return stats_; }
    void addStatement(KLCTop* node);
    void addVariable(KLCTop* variable);
    KLCTop* searchVariableNamed(ZSString* name);
    KLCTop* temporaryWithType(KLCType* type);
    void releaseTemporaryVariables();
    // Where a break's value goes, and the loop a continue of the given depth
    // continues (null after the error when there is none).
    virtual void setBreakValue(KLCTop* value);
    virtual KLCLoop* loopForContinue(int count);
    // The prologue (NO) or epilogue (YES) of the block's C text.
    virtual void compileCondition(bool epilogue) { (void)epilogue; }
    virtual void startLoopEnd() {}
    // The C that leaving the block by a jump must run first (condition
    // blocks take their record off the run-time chain).
    virtual void compileExit() {}
    virtual bool hasExit() const { return false; }
    void assignResult(KLCTop* value);
    // Takes the temporary out of reuse (the return value lives to the end).
    void retainTemporary(KLCTop* variable);

    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* elaborate() override;
    void compile() override;
    // The block as the body of a handler case: its statements, then the
    // return of its value.
    void compileReturningValue();
    ZSObject* result() override;
    void compileAssignmentToTuple(KLCTop* tuple) override;
    ZSString* exprName() override;
    void gcReference() override;

protected:
    void compileDeclarations();
    void compileStatements();
};

class KLCLabel final : public KLCExpr {
    ZS_CLASS(KLCLabel, KLCExpr)
public:
    int num = 0;
    // The label ends its block: C wants a statement after it.
    unsigned ends_block : 1 = 0;

    static KLCLabel* label();
    KLCLabel* init();
    ZSString* labelName();
    void compile() override;
};

class KLCLoop final : public KLCCompound {
    ZS_CLASS(KLCLoop, KLCCompound)
public:
    ZSRef<KLCCompound> condition_;
    ZSRef<KLCLabel> continue_label_;
    unsigned post_not_pre : 1 = 0;
    // The nested C functions around the loop's C (klc_nested_functions as
    // it is written).
    int function_depth = 0;

    static KLCLoop* loopWithContainer(KLCTop* container);
    void setCondition(KLCTop* condition, bool atEnd);
    KLCLabel* continueLabel();
    void setBreakValue(KLCTop* value) override;
    KLCLoop* loopForContinue(int count) override;
    void compileCondition(bool epilogue) override;
    void startLoopEnd() override;
    KLCTop* elaborate() override;
    void compile() override;
    void gcReference() override;
};

class KLCITE final : public KLCExpr {
    ZS_CLASS(KLCITE, KLCExpr)
public:
    ZSRef<KLCTop> ip_;
    ZSRef<KLCTop> tp_;
    ZSRef<KLCTop> ep_;

    static KLCITE* iteWithCondition(KLCTop* condition);
    void setIf(KLCTop* c) { ip_.set(this, c); }
    void setThen(KLCTop* t) { tp_.set(this, t); }
    void setElse(KLCTop* e) { ep_.set(this, e); }
    KLCTop* precompile() override;
    void compile() override;
    void gcReference() override;
};

class KLCCondExpr final : public KLCExpr {
    ZS_CLASS(KLCCondExpr, KLCExpr)
public:
    ZSRef<KLCTop> ip_;
    ZSRef<KLCTop> tp_;
    ZSRef<KLCTop> ep_;
    ZSRef<ZSCons> possible_types_;

    static KLCCondExpr* iteWithCondition(KLCTop* condition, KLCTop* thenPart, KLCTop* elsePart);
    void setIf(KLCTop* c) { ip_.set(this, c); }
    void setThen(KLCTop* t) { tp_.set(this, t); }
    void setElse(KLCTop* e) { ep_.set(this, e); }
    KLCTop* resolveInContext(KLCMeta* meta) override;
    KLCTop* oldsEliminated() override;
    KLCTop* conditionCopyFor(KLCMethod* method) override;
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* elaborate() override;
    void gcReference() override;
};

class KLCBreak : public KLCExpr {
    ZS_CLASS(KLCBreak, KLCExpr)
public:
    ZSRef<KLCTop> value_;
    ZSRef<KLCLoop> enclosing_loop_;
    // The block the jump stands in: the blocks between it and its target
    // are left by the jump.
    ZSRef<KLCCompound> from_;

    static KLCBreak* jumpStatement();
    static KLCBreak* jumpStatementWithValue(KLCTop* value);
    KLCTop* value() override { return value_; }
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* elaborate() override;
    KLCTop* precompile() override;
    void compile() override;
    virtual void compileJump();
    virtual const char* jumpName() { return "break"; }
    ZSObject* result() override;
    void gcReference() override;
};

class KLCContinue final : public KLCBreak {
    ZS_CLASS(KLCContinue, KLCBreak)
public:
    static KLCContinue* jumpStatement();
    KLCTop* elaborate() override;
    void compileJump() override;
    const char* jumpName() override { return "continue"; }
};

// Variables whose address the C takes (a catch's result, out-argument
// targets): never volatile, so that the address converts without a cast.
void klc_note_address_taken(KLCTop* variable);
bool klc_address_taken(KLCTop* variable);
// None noted: a new run in the same process.
void klc_forget_address_taken();

// The block current_compound stands for (null outside any block).
KLCCompound* klc_current_block();
// The custom method of a container (null for a block).
KLCCustomMethod* klc_container_method(KLCTop* container);
// The nested C functions (handlers, protections) whose C is being written
// around the current statement.
extern int klc_nested_functions;
// Reports at the jump and answers false when the jump to `to` (a loop, or
// out of the method's body when null), written now, would leave a nested C
// function.
// Known only as the C is written: a handler's or a protection's expression
// is read before its function's block exists.
bool klc_check_jump(KLCTop* jump, KLCLoop* to, const char* what);
// Writes the exits of the blocks that such a jump leaves. When there are
// any, they and the jump stand in braces: klc_compile_exits opens them and
// answers whether it did, klc_close_exits closes them after the jump.
bool klc_compile_exits(KLCTop* jump, KLCCompound* from, KLCTop* to);
void klc_close_exits(KLCTop* jump, bool opened);

// The evaluator: evaluation and calling, the function objects (built-in
// subroutines, interpreted lambdas), message-send forms and the frames of the
// evaluation stack.
#pragma once

#include "foundation/ZSObject.h"

class ZSSymbol;
class ZSCons;

// The native body of a built-in, in one shape for all three kinds:
// - a special form (greatest count -2) gets its unevaluated argument list in
//   `list` and the count (-1 when the least count is 0: not computed);
// - a vector form (-1) gets the vector of values in `list` and the count;
// - a fixed form (0 to 4) gets exactly that many values in `args`.
using ZSLFunction = ZSObject* (*)(ZSObject* const* args, int count, ZSObject* list);

// One row of a table of built-ins; a table ends with a null name.
struct zs_subdef {
    ZSSymbol** symbol; // receives the symbol, or null
    const char* name;
    ZSLFunction fun;
    int min_args;
    int max_args;
};

class ZSLSubroutine : public ZSObject {
    ZS_CLASS(ZSLSubroutine, ZSObject)
public:
    ZSLFunction fun = nullptr;
    int min_args = 0;
    int max_args = 0;
    ZSRef<ZSObject> documentation;

    static void registerSubroutines(const zs_subdef* table);
    static ZSLSubroutine* subroutineWithFunction(ZSLFunction fun, int min, int max);
    ZSLSubroutine* initWithFunction(ZSLFunction fun, int min, int max);
    ZSObject* evalWithArguments(ZSObject* args) override;
    ZSObject* getDocumentation() const { return documentation; }
    void setDocumentation(ZSObject* doc) { documentation.set(this, doc); }
    bool subroutinep() const override { return true; }
    void gcReference() override;
};

class ZSLLambda : public ZSObject {
    ZS_CLASS(ZSLLambda, ZSObject)
public:
    ZSRef<ZSObject> documentation;
    ZSRef<ZSObject> args_proto;
    ZSRef<ZSObject> body;

    // The lambda-list keywords and their variable; once.
    static void initialize();
    static ZSLLambda* lambdaWithArguments(ZSObject* args, ZSObject* body);
    ZSLLambda* initWithArguments(ZSObject* args, ZSObject* body);
    ZSObject* evalWithArguments(ZSObject* args) override;
    ZSObject* prototype() const { return args_proto; }
    ZSObject* getBody() const { return body; }
    ZSObject* getDocumentation() const { return documentation; }
    bool lambdap() const override { return true; }
    void print(ZSObject* stream, bool quoted) override;
    void gcReference() override;
};

// A message send: (@ RECEIVER SELECTOR ARG...) or [RECEIVER part: ARG ...].
class ZSLInvocation : public ZSObject {
    ZS_CLASS(ZSLInvocation, ZSObject)
public:
    ZSRef<ZSSymbol> selector;
    ZSRef<ZSObject> receiver;
    int num_args = 0;
    ZSObject** args = nullptr; // num_args unevaluated forms

    static ZSLInvocation* invocationWithCompressedList(ZSObject* list, int length);
    static ZSLInvocation* invocationWithList(ZSObject* list, int length);
    ZSLInvocation* initWithCompressedList(ZSObject* list, int length);
    ZSLInvocation* initWithList(ZSObject* list, int length);
    ZSObject* eval() override;
    void print(ZSObject* stream, bool quoted) override;
    void dealloc() override;
    void gcReference() override;
};

extern ZSSymbol* zsl_optional_symbol;
extern ZSSymbol* zsl_rest_symbol;
extern ZSSymbol* zsl_uneval_symbol;
extern int max_lisp_eval_depth;

// Whether the C stack of the thread has come down to the point where deep
// recursion is stopped (the evaluator's and the reader's).
bool zsl_c_stack_low();
// Pushes a frame on the evaluation stack and answers its index.
int push_eval_frame();
// Sends the operation named by a selector symbol; with `evaluate` the
// receiver and arguments are forms evaluated first (the array is updated).
ZSObject* invoke_method(ZSObject* receiver, ZSSymbol* selector, ZSObject** args, int count,
                        bool evaluate);

// The value of a form: null for null, else its eval (a list is a call).
ZSObject* zs_eval(ZSObject* form);
// Calls a function object with an argument list (a list head calls itself
// with its cdr first, and calls what that answers).
ZSObject* zs_apply(ZSObject* function, ZSObject* args);
// Evaluates the forms of a list in order and answers the last value.
ZSObject* progn(ZSObject* forms);

// The built-ins of the interpreter.
void register_builtin_subroutines();
// The reader's quote symbol, whose function is the built-in `quote`.
extern ZSSymbol* zsl_quote_symbol;

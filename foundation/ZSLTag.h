// Conditions and non-local exits: catch tags, throw, unwind-protect,
// condition-case and signal, the evaluation stack with its backtrace, and the
// fatal end of a run when nothing takes a condition.
//
// A jump is a C++ exception (ZSLJump). Everything a jump must undo that is
// interpreted (unwind forms, handler bodies) runs in the walk over the tags
// before the exception is thrown; the exception then only carries control
// back to the establishing call, and the protection frames of the frames it
// leaves unlink themselves.
#pragma once

#include "foundation/ZSObject.h"

class ZSSymbol;

// One frame of the evaluation stack.
struct ZSLFrame {
    int count;           // arguments; -1 while computing them; -2 forwarding
    ZSObject* receiver;  // the receiver of a message send, else null
    ZSObject* function;  // the calling symbol or selector symbol, or null
    ZSObject* argObject; // the argument list or vector, when passed as one
    ZSObject** args;     // count arguments
};

extern ZSLFrame* zsl_eval_stack;
extern int zsl_eval_depth;
extern int zsl_eval_capacity;

// Sets the depth of the evaluation stack (frames above it are abandoned).
void set_eval_level(int level);
// Writes the evaluation stack on the standard error stream, innermost first.
void print_eval_backtrace();

class ZSLTag;

// The exception that carries a jump to its tag.
struct ZSLJump {
    ZSLTag* target;
};

class ZSLTag : public ZSObject {
    ZS_CLASS(ZSLTag, ZSObject)
public:
    ZSRef<ZSObject> tag;
    ZSRef<ZSObject> unwind_forms;
    ZSRef<ZSObject> handlers;
    ZSRef<ZSLTag> next;
    ZSRef<ZSObject> value;
    int binding_level = 0;
    int stack_level = 0;

    // Establishes a tag, evaluates the body (as progn) and answers its value
    // or the value a jump delivers.
    static ZSObject* protectTagUnwind(ZSObject* body, ZSObject* tag, ZSObject* unwind);
    static ZSObject* protectSymbolHandlers(ZSObject* body, ZSObject* symbol, ZSObject* handlers);
    // The built-ins, the condition hierarchy and the tag marker; once.
    static void initialize();

    ZSObject* initWithBody(ZSObject* body, ZSObject* tag, ZSObject* unwind, ZSObject* handlers);
    [[noreturn]] void catchValue(ZSObject* tag, ZSObject* value);
    [[noreturn]] void raiseContext(ZSObject* condition, ZSObject* data);
    ZSLTag* tagCatching(ZSObject* tag);
    [[noreturn]] void throwValue(ZSObject* tag, ZSObject* value);
    void gcReference() override;

    // The innermost established tag, null when none.
    static ZSLTag* innermost();
    // The tag whose unwind forms or handlers are running, null when none.
    static ZSLTag* beingLeft();
};

// The operation behind `signal` and every object error.
[[noreturn]] void subr_signal(ZSObject* condition, ZSObject* data);
// The operation behind `throw`.
[[noreturn]] void subr_throw(ZSObject* tag, ZSObject* value);

// The condition symbols.
extern ZSSymbol* zsl_error_conditions_symbol;
extern ZSSymbol* zsl_error_symbol;
extern ZSSymbol* zsl_eof_symbol;
extern ZSSymbol* zsl_no_catch_symbol;
extern ZSSymbol* zsl_signal_symbol;

// Functions a program registers to run before a fatal end of the run (to
// remove half-written outputs). They run once, newest first, after the fatal
// message has been written; the process then exits with status 1.
void zs_at_fatal_exit(void (*fn)());
// Writes the message (once per run: a second fatal error writes nothing),
// flushes the error stream, runs the clean-up functions and exits with 1.
[[noreturn]] void zs_fatal(const char* fmt, ZSObject* pair);

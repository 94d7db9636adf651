// Evaluation and calling: frames, symbols as functions, built-in subroutines,
// lambdas and message sends.
#include "foundation/ZSLEval.h"

#include <pthread.h>

#include <cstring>
#include <string>

#include "foundation/ZSCons.h"
#include "foundation/ZSLTag.h"
#include "foundation/ZSPerform.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"

// Turns forms into calls and runs them. A list hands its unevaluated rest to its head, and the
// callee decides what to evaluate: a symbol passes the call to its function value or sends a
// message, while subroutines and lambdas evaluate operands by their own rules. Running calls
// occupy frames on the shared zsl_eval_stack, claimed through push_eval_frame or take_over_frame
// and dropped with set_eval_level. Evaluation can start a collection, so objects held only by C++
// variables across it must be protected.
ZS_DEFINE_CLASS(ZSLSubroutine);
ZS_DEFINE_CLASS(ZSLLambda);
ZS_DEFINE_CLASS(ZSLInvocation);

// The three lambda list markers are null until ZSLLambda::initialize interns them; the first also
// serves as its mark that this is done.
ZSSymbol* zsl_optional_symbol = nullptr;
ZSSymbol* zsl_rest_symbol = nullptr;
ZSSymbol* zsl_uneval_symbol = nullptr;
// Interpreted code can change this at run time through the variable max-lisp-eval-depth, which
// registerSubroutines ties to it.
int max_lisp_eval_depth = 200;
static ZSObject* lambda_list_keywords = nullptr;

static inline ZSObject* car_of(ZSObject* l) {
    return l && l->consp() ? static_cast<ZSCons*>(l)->car.get() : nullptr;
}
static inline ZSObject* cdr_of(ZSObject* l) {
    return l && l->consp() ? static_cast<ZSCons*>(l)->cdr.get() : nullptr;
}
// Counts cells only; the tail of a dotted list is not counted, so (1 2 . 3) has length 2.
static int list_length(ZSObject* l) {
    int n = 0;
    for (; l && l->consp(); l = static_cast<ZSCons*>(l)->cdr.get())
        n++;
    return n;
}

// ---------------------------------------------------------------------------
// Frames.

// The C stack of the thread has two floors. Deep recursion that reaches the
// upper one becomes the depth error, once; the handlers and unwind forms of
// that error run where it was signalled, so they may go on down to the lower
// floor (each push there is the error again). Back above the upper floor,
// the next recursion is stopped at it again.
namespace {
struct StackFloors {
    char* upper = nullptr;
    char* lower = nullptr;
    bool passed = false;
};
// One per thread, since each thread runs on a stack of its own.
thread_local StackFloors stack_floors;

StackFloors& floors() {
    StackFloors& f = stack_floors;
    if (!f.upper) {
        pthread_attr_t attr;
        void* addr = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstack(&attr, &addr, &size);
            pthread_attr_destroy(&attr);
        }
        // The stack grows down towards addr, so the floors lie just above it. The reserve is a
        // quarter of the stack but at most 2 MiB: with 8 MiB the floors are 2 MiB and 512 KiB
        // above the end, with 1 MiB they are 256 KiB and 64 KiB. If the query fails, upper stays
        // null and no address is ever below it.
        size_t reserve = size / 4 < (size_t(2) << 20) ? size / 4 : (size_t(2) << 20);
        f.upper = static_cast<char*>(addr) + reserve;
        f.lower = static_cast<char*>(addr) + reserve / 4;
    }
    return f;
}
} // namespace

bool zsl_c_stack_low() { return static_cast<char*>(__builtin_frame_address(0)) < floors().upper; }

int push_eval_frame() {
    if (zsl_eval_depth >= max_lisp_eval_depth)
        ZSObject::classInfo.error("max-lisp-eval-depth (%d) exceeded", max_lisp_eval_depth);
    StackFloors& f = floors();
    char* sp = static_cast<char*>(__builtin_frame_address(0));
    if (sp < f.upper) {
        // The first descent below the upper floor raises the error and sets passed; after that,
        // pushes are allowed until the lower floor.
        if (!f.passed || sp < f.lower) {
            f.passed = true;
            ZSObject::classInfo.error("max-lisp-eval-depth (%d) exceeded", zsl_eval_depth);
        }
    } else {
        f.passed = false;
    }
    if (zsl_eval_depth >= zsl_eval_capacity) {
        // Grows by 32 frames when full. The array may move, so callers keep the index of a frame
        // and not a pointer to it.
        int cap = zsl_eval_capacity + 32;
        zsl_eval_stack = static_cast<ZSLFrame*>(xrealloc(zsl_eval_stack, cap * sizeof(ZSLFrame)));
        memset(zsl_eval_stack + zsl_eval_capacity, 0, 32 * sizeof(ZSLFrame));
        zsl_eval_capacity = cap;
    }
    int index = zsl_eval_depth++;
    // Slots are reused after a return, so whatever the previous call left there is cleared.
    zsl_eval_stack[index] = ZSLFrame{0, nullptr, nullptr, nullptr, nullptr};
    return index;
}

// Takes over the forwarding frame a symbol left on top, or pushes one.
static int take_over_frame(ZSObject* function) {
    int index;
    // A count of -2 marks a frame that a symbol pushed for the function it is about to call. The
    // callee reuses it, so one call by name costs one frame, and the function field keeps naming
    // the symbol instead of the function passed in.
    if (zsl_eval_depth > 0 && zsl_eval_stack[zsl_eval_depth - 1].count == -2) {
        index = zsl_eval_depth - 1;
    } else {
        index = push_eval_frame();
        zsl_eval_stack[index].function = function;
    }
    zsl_eval_stack[index].receiver = nullptr;
    // -1 means that the operands are still being evaluated. It must replace -2 before that starts,
    // or a nested call would take this frame for its own.
    zsl_eval_stack[index].count = -1;
    return index;
}

// ---------------------------------------------------------------------------
// Argument arrays: on the C stack when small, protected while they live.

namespace {
// Holds n object pointers, in the object itself up to 8 and on the heap beyond that, and registers
// them with the collector for its lifetime.
class ArgArray {
public:
    explicit ArgArray(int n)
        : v_(n <= kSmall ? small_ : static_cast<ZSObject**>(xcalloc(n, sizeof(ZSObject*)))),
          protect_(v_, n) {}
    ~ArgArray() {
        if (v_ != small_) xfree(v_);
    }
    // Not copyable, because v_ may point into this object's own small_.
    ArgArray(const ArgArray&) = delete;
    ArgArray& operator=(const ArgArray&) = delete;
    ZSObject** data() { return v_; }
    ZSObject* operator[](int i) const { return v_[i]; }
    void set(int i, ZSObject* o) { protect_.set(i, o); }

private:
    static constexpr int kSmall = 8;
    // The order of these members matters: small_ is cleared, v_ then chooses between it and the
    // heap, and protect_ registers what v_ points to.
    ZSObject* small_[kSmall] = {};
    ZSObject** v_;
    ZSProtectVars protect_;
};
} // namespace

// ---------------------------------------------------------------------------
// Evaluation.

static void collection_trigger() {
    // A threshold of 0 switches its check off. The total is tested first, so the partial check
    // runs only when the total has not been reached. With the allocation limit reached, the step
    // gets 0 in place of the configured time limit.
    if (zsgc_total_threshold &&
        zsgc_alloc_since_partial + zsgc_alloc_since_complete >= zsgc_total_threshold) {
        zsgc_hooks.step(
            zsgc_alloc_limit && zsgc_num_alloc >= zsgc_alloc_limit ? 0 : zsgc_total_time_limit);
    } else if (zsgc_partial_threshold && zsgc_alloc_since_partial >= zsgc_partial_threshold) {
        zsgc_hooks.step(
            zsgc_alloc_limit && zsgc_num_alloc >= zsgc_alloc_limit ? 0 : zsgc_partial_time_limit);
    }
}

ZSObject* zs_eval(ZSObject* form) { return form ? form->eval() : nullptr; }

// A null function is replaced by zs_nil, so calling null is dispatched like any other call instead
// of going through a null pointer.
ZSObject* zs_apply(ZSObject* function, ZSObject* args) {
    return (function ? function : zs_nil)->evalWithArguments(args);
}

// A list is a call: its head is called with the rest.
ZSObject* ZSCons::eval() {
    ZSLocal<ZSCons> self(this);
    // Runs after the list is protected and before its head is called, so the step cannot free the
    // form being evaluated.
    collection_trigger();
    return zs_apply(car.get(), cdr.get());
}

// A list as a function: it is called with its own rest, and what that
// answers is called with the arguments.
ZSObject* ZSCons::evalWithArguments(ZSObject* args) {
    ZSLocal<ZSCons> self(this);
    ZSLocal<ZSObject> a(args);
    // In ((lambda (x) x) 5) the head list is first called with its own rest and answers a lambda,
    // which is then called with (5). That lambda may be referenced from nowhere else, hence the
    // protection.
    ZSLocal<ZSObject> callee(zs_apply(car.get(), cdr.get()));
    return zs_apply(callee, args);
}

// Evaluates the forms in order and answers the last value, or null for an empty list. Protecting
// the first cell keeps the cells behind it reachable.
ZSObject* progn(ZSObject* forms) {
    ZSLocal<ZSObject> l(forms);
    ZSObject* value = nullptr;
    for (ZSObject* c = forms; c && c->consp(); c = static_cast<ZSCons*>(c)->cdr.get())
        value = zs_eval(static_cast<ZSCons*>(c)->car.get());
    return value;
}

// ---------------------------------------------------------------------------
// Calling through a symbol.

ZSObject* ZSSymbol::evalWithArguments(ZSObject* args) {
    if (fvt == FunAutoload || fvt == FunFunction) {
        ZSLocal<ZSObject> a(args);
        int pushed = -1;
        // When a symbol's function is another symbol, the forwarding frame is already on top and
        // is kept, so the frame shows the name that was called first.
        if (!(zsl_eval_depth > 0 && zsl_eval_stack[zsl_eval_depth - 1].count == -2)) {
            pushed = push_eval_frame();
            zsl_eval_stack[pushed].count = -2;
            zsl_eval_stack[pushed].function = this;
        }
        ZSObject* result = zs_apply(funValue(), args);
        // Only the symbol that pushed the frame drops it. A callee that took the frame over has
        // already returned to this same level.
        if (pushed >= 0) set_eval_level(pushed);
        return result;
    }
    // A symbol without a function but with a selector sends a message: the first operand is the
    // receiver and the rest are arguments, so three operands give a count of 2. The operands are
    // handed over unevaluated, and the final true makes invoke_method evaluate them.
    if (selector) {
        if (!args) error("Not enough arguments");
        ZSLocal<ZSObject> a(args);
        int count = list_length(args) - 1;
        ArgArray v(count);
        ZSObject* c = cdr_of(args);
        for (int i = 0; i < count; i++, c = cdr_of(c))
            v.set(i, car_of(c));
        return invoke_method(car_of(args), this, v.data(), count, true);
    }
    return funValue();
}

// ---------------------------------------------------------------------------
// Built-in subroutines.

ZSLSubroutine* ZSLSubroutine::subroutineWithFunction(ZSLFunction f, int min, int max) {
    return gcAlloc<ZSLSubroutine>()->initWithFunction(f, min, max);
}

ZSLSubroutine* ZSLSubroutine::initWithFunction(ZSLFunction f, int min, int max) {
    fun = f;
    min_args = min;
    max_args = max;
    return this;
}

void ZSLSubroutine::registerSubroutines(const zs_subdef* table) {
    static bool first = true;
    if (first) {
        first = false;
        // Ties the interpreted variable to the C variable, so that setting one changes the other.
        // Done once, however many tables are registered.
        intern_c_string("max-lisp-eval-depth")->setCValue(&max_lisp_eval_depth, "i");
    }
    for (const zs_subdef* row = table; row->name; row++) {
        // Creating the name string and the symbol allocates, so the new subroutine is protected
        // until the symbol holds it.
        ZSLocal<ZSObject> sub(subroutineWithFunction(row->fun, row->min_args, row->max_args));
        ZSSymbol* sym =
            ZSSymbol::symbolWithNameFunValue(ZSString::stringWithCString(row->name), sub);
        if (row->symbol) *row->symbol = sym;
    }
}

ZSObject* ZSLSubroutine::evalWithArguments(ZSObject* args) {
    ZSLocal<ZSLSubroutine> self(this);
    ZSLocal<ZSObject> a(args);
    // The frame is claimed before any operand is evaluated, so frames of nested calls lie above
    // it.
    int index = take_over_frame(nullptr);
    ZSObject* result;
    // Forms that take any number of unevaluated operands skip the count, and the function gets -1
    // instead of a length.
    if (min_args == 0 && max_args == -2) {
        zsl_eval_stack[index].count = 0;
        zsl_eval_stack[index].argObject = args;
        result = fun(nullptr, -1, args);
        set_eval_level(index);
        return result;
    }
    int n = list_length(args);
    // Counts operand forms before any is evaluated. The message shows minimum, actual and maximum:
    // cons with three operands reports (2, 3, 2).
    if (n < min_args || (max_args >= 0 && n > max_args))
        error("bad number of arguments: (%d, %d, %d)", min_args, n, max_args);
    if (max_args == -2) {
        zsl_eval_stack[index].count = 0;
        zsl_eval_stack[index].argObject = args;
        result = fun(nullptr, n, args);
    } else if (max_args == -1) {
        // The vector is protected while it fills, since evaluating a later operand may collect.
        ZSLocal<ZSVector> vec(ZSVector::vectorWithCapacity(n));
        for (ZSObject* c = args; c && c->consp(); c = static_cast<ZSCons*>(c)->cdr.get()) {
            ZSObject* e = static_cast<ZSCons*>(c)->car.get();
            vec->addElement(e ? zs_eval(e) : nullptr);
        }
        zsl_eval_stack[index].count = 0;
        zsl_eval_stack[index].argObject = vec;
        result = fun(nullptr, n, vec);
    } else {
        if (max_args > 4) error("too many arguments for subr %d (fix me)", max_args);
        // Starts out null, so operands left out reach the function as null: (range 2) delivers {2,
        // null, null}.
        ZSObject* v[4] = {};
        ZSProtectVars pv(v, max_args);
        ZSObject* c = args;
        for (int i = 0; i < max_args; i++, c = cdr_of(c))
            pv.set(i, i < n ? zs_eval(car_of(c)) : nullptr);
        zsl_eval_stack[index].count = max_args;
        // The frame points into this function's own C stack, so it must be dropped below before
        // returning.
        zsl_eval_stack[index].args = v;
        result = fun(v, max_args, nullptr);
    }
    set_eval_level(index);
    return result;
}

void ZSLSubroutine::gcReference() {
    documentation.mark();
    Super::gcReference();
}

// ---------------------------------------------------------------------------
// Lambdas.

void ZSLLambda::initialize() {
    if (zsl_optional_symbol) return;
    zsl_optional_symbol = intern_c_string("&optional");
    zsl_rest_symbol = intern_c_string("&rest");
    zsl_uneval_symbol = intern_c_string("&uneval");
    // Built from the back into (&optional &rest &uneval), which interpreted code sees as
    // lambda-list-keywords.
    ZSLocal<ZSObject> l(ZSCons::cons(zsl_uneval_symbol, nullptr));
    l = ZSCons::cons(zsl_rest_symbol, l);
    lambda_list_keywords = ZSCons::cons(zsl_optional_symbol, l);
    intern_c_string("lambda-list-keywords")->setCValue(&lambda_list_keywords, "@");
}

ZSLLambda* ZSLLambda::lambdaWithArguments(ZSObject* args, ZSObject* body) {
    ZSLocal<ZSObject> a(args), b(body);
    return gcAlloc<ZSLLambda>()->initWithArguments(args, body);
}

ZSLLambda* ZSLLambda::initWithArguments(ZSObject* args, ZSObject* b) {
    args_proto.set(this, args);
    ZSObject* first = car_of(b);
    // A string at the head of the body is taken as documentation and removed, so a lambda whose
    // body is just a string answers null.
    if (first && first->stringp()) {
        documentation.set(this, first);
        b = cdr_of(b);
    }
    body.set(this, b);
    return this;
}

ZSObject* ZSLLambda::evalWithArguments(ZSObject* args) {
    ZSLocal<ZSLLambda> self(this);
    int n = list_length(args);
    // Holds the operand forms first; the first pass replaces them in place by their values.
    ArgArray v(n);
    {
        ZSObject* c = args;
        for (int i = 0; i < n; i++, c = cdr_of(c))
            v.set(i, car_of(c));
    }
    int index = take_over_frame(nullptr);

    // First pass: check the counts and evaluate the arguments.
    bool optional = false, uneval = false;
    int p = 0, r = -1;
    // Walks parameters and operands together, and goes on past the end of the parameters while
    // &rest has operands left. For (a &rest r) called with 1 2 3, a takes the first, r the second,
    // and the extra round the third, so p ends at 3.
    for (ZSObject* l = args_proto; l || (r != -1 && p < n); l = cdr_of(l)) {
        ZSObject* e = car_of(l);
        if (l && e == zsl_optional_symbol) {
            if (optional) error("too many &optional");
            optional = true;
        } else if (l && e == zsl_uneval_symbol) {
            if (uneval) error("too many &uneval");
            uneval = true;
        } else if (l && e == zsl_rest_symbol) {
            if (r != -1) error("too many &rest");
            if (list_length(cdr_of(l)) > 1) error("too many arguments after &rest");
            r = p;
        } else if (p < n) {
            // Operands that fall to parameters after &uneval stay as the forms the caller wrote.
            if (!uneval) v.set(p, zs_eval(v[p]));
            p++;
        } else if (!optional && r == -1) {
            // Reached when a required parameter finds no operand; after &optional or &rest a
            // missing one is accepted.
            error("not enough arguments to lambda");
        }
    }
    // Operands are left over only when there is no &rest to take them.
    if (p != n) error("too many arguments to lambda");
    // The frame exposes the operands only now that the pass over them is complete; until here its
    // count was -1.
    zsl_eval_stack[index].count = n;
    zsl_eval_stack[index].args = v.data();

    // Second pass: bind the parameters.
    int level = ZSSymbol::bindingLevel();
    // Binding starts only after every operand is evaluated, so operands see the caller's variables
    // and not the parameters being bound.
    p = 0;
    bool rest = false;
    ZSObject* l = args_proto;
    for (; l; l = cdr_of(l)) {
        ZSObject* e = car_of(l);
        if (e == zsl_optional_symbol || e == zsl_uneval_symbol) continue;
        if (e == zsl_rest_symbol) {
            rest = true;
            break;
        }
        // An optional parameter without an operand is bound to null, which also hides any outer
        // value of that variable.
        ZSObject* value = p < n ? v[p++] : nullptr;
        if (ZSSymbol* sym = zs_cast<ZSSymbol>(e))
            sym->pushVarValue(value);
        else if (e)
            error("not a symbol in lambda list: %#", e);
    }
    if (rest) {
        ZSLocal<ZSObject> list;
        // Builds the list from the last operand backwards, so it keeps the order of the call: with
        // n = 3 and p = 1 it becomes (v[2]) and then (v[1] v[2]). No operands left gives null.
        for (int i = n - 1; i >= p; i--)
            list = ZSCons::cons(v[i], list);
        if (ZSSymbol* sym = zs_cast<ZSSymbol>(car_of(cdr_of(l)))) sym->pushVarValue(list);
    }

    ZSObject* result = progn(body);
    // Undoes the parameter bindings before the frame is dropped; result is already computed and
    // does not depend on them.
    ZSSymbol::popVarValues(level);
    set_eval_level(index);
    return result;
}

void ZSLLambda::print(ZSObject* stream, bool quoted) {
    formac(stream, "(lambda ");
    print_object(args_proto, stream, quoted);
    if (documentation) formac(stream, " %#", documentation.get());
    // print_list_element has to close the parenthesis itself, since only the branch without a body
    // writes one here.
    if (body)
        print_list_element(body, stream, quoted);
    else
        formac(stream, ")");
}

void ZSLLambda::gcReference() {
    args_proto.mark();
    body.mark();
    documentation.mark();
    Super::gcReference();
}

// ---------------------------------------------------------------------------
// Message sends.

ZSObject* invoke_method(ZSObject* receiver, ZSSymbol* sel, ZSObject** args, int count,
                        bool evaluate) {
    // Selector and argument count are checked before anything is evaluated, so a malformed send
    // has no side effects.
    if (!sel) ZSLSubroutine::classInfo.error("NIL selector to method invocation");
    int expected = sel->selNumArguments();
    if (count != expected)
        ZSLSubroutine::classInfo.error("wrong #arguments to selector %#: %d != %d", sel, count,
                                       expected);
    ZSLocal<ZSObject> r(receiver);
    ZSLocal<ZSSymbol> s(sel);
    ZSProtectVars pv(args, count);
    int index = take_over_frame(sel);
    if (evaluate) {
        // The receiver is evaluated first, then the arguments from left to right. Their values
        // overwrite the caller's array, so a caller that needs the forms again must pass a copy.
        r = zs_eval(receiver);
        zsl_eval_stack[index].receiver = r;
        for (int i = 0; i < count; i++)
            pv.set(i, zs_eval(args[i]));
    } else {
        zsl_eval_stack[index].receiver = receiver;
    }
    zsl_eval_stack[index].argObject = nullptr;
    zsl_eval_stack[index].args = args;
    zsl_eval_stack[index].count = count;
    ZSObject* answer = nullptr;
    // A null receiver answers null without a send, but its arguments have been evaluated by then.
    if (r) {
        if (count > 2)
            ZSLSubroutine::classInfo.error("too many args for method invocation: %d (fix me)",
                                           count);
        answer = zs_perform(r, sel->selSelector(), args, count);
    }
    set_eval_level(index);
    return answer;
}

ZSLInvocation* ZSLInvocation::invocationWithCompressedList(ZSObject* list, int length) {
    ZSLocal<ZSObject> l(list);
    return gcAlloc<ZSLInvocation>()->initWithCompressedList(list, length);
}

ZSLInvocation* ZSLInvocation::invocationWithList(ZSObject* list, int length) {
    ZSLocal<ZSObject> l(list);
    return gcAlloc<ZSLInvocation>()->initWithList(list, length);
}

// Reads a list of receiver, whole selector and arguments, where k is its length: (obj at:put: 1 2)
// has k = 4 and so 2 arguments.
ZSLInvocation* ZSLInvocation::initWithCompressedList(ZSObject* list, int k) {
    receiver.set(this, car_of(list));
    list = cdr_of(list);
    selector.set(this, zs_cast<ZSSymbol>(car_of(list)));
    list = cdr_of(list);
    if (k > 2) {
        args = static_cast<ZSObject**>(xcalloc(k - 2, sizeof(ZSObject*)));
        num_args = k - 2;
        for (int i = 0; i < num_args; i++, list = cdr_of(list)) {
            // args is a plain C array without the bookkeeping of ZSRef::set, so the barrier is
            // called by hand for each element.
            zs_barrier(this, car_of(list));
            args[i] = car_of(list);
        }
    }
    return this;
}

ZSLInvocation* ZSLInvocation::initWithList(ZSObject* list, int k) {
    receiver.set(this, car_of(list));
    ZSLocal<ZSObject> rest(cdr_of(list));
    // Here selector parts and arguments alternate after the receiver: (obj at: 1 put: 2) has k =
    // 5, so n = 2, the name joins to at:put: and the arguments are 1 and 2. With k = 2 there are
    // no arguments, and the loop still runs once to take the single selector part.
    int n = k > 0 ? (k - 1) / 2 : 0;
    std::string name;
    ZSObject* c = rest;
    for (int i = 0; i < (n ? n : 1) && c; i++, c = cdr_of(cdr_of(c))) {
        ZSObject* part = car_of(c);
        ZSSymbol* sym = zs_cast<ZSSymbol>(part);
        if (!sym) ZSLInvocation::classInfo.error("not a selector part: %#", part);
        ZSObject* s = sym->symbolName();
        name.append(zs_string_cstring(s), size_t(zs_string_length(s)));
    }
    // A list with only a receiver leaves the selector null, and invoke_method raises the error
    // when it is evaluated.
    if (k > 1)
        selector.set(this, ZSSymbol::symbolWithName(
                               ZSString::stringWithCString(name.data(), int(name.size()))));
    if (n > 0) {
        args = static_cast<ZSObject**>(xcalloc(n, sizeof(ZSObject*)));
        num_args = n;
        c = rest;
        for (int i = 0; i < n; i++, c = cdr_of(cdr_of(c))) {
            zs_barrier(this, car_of(cdr_of(c)));
            args[i] = car_of(cdr_of(c));
        }
    }
    return this;
}

ZSObject* ZSLInvocation::eval() {
    ZSLocal<ZSLInvocation> self(this);
    // invoke_method overwrites its array with values, so it works on a copy; the stored forms must
    // survive for the next evaluation, as in a loop.
    ArgArray copy(num_args);
    for (int i = 0; i < num_args; i++)
        copy.set(i, args[i]);
    return invoke_method(receiver, selector, copy.data(), num_args, true);
}

// Writes the whole selector followed by the arguments, whichever list layout the invocation was
// built from.
void ZSLInvocation::print(ZSObject* stream, bool quoted) {
    formac(stream, "(@");
    print_object(receiver, stream, quoted);
    formac(stream, " ");
    print_object(selector, stream, quoted);
    for (int i = 0; i < num_args; i++) {
        formac(stream, " ");
        print_object(args[i], stream, quoted);
    }
    formac(stream, ")");
}

// The invocation owns the array itself; the objects in it belong to the collector.
void ZSLInvocation::dealloc() { xfree(args); }

void ZSLInvocation::gcReference() {
    selector.mark();
    receiver.mark();
    // The elements are no ZSRefs and must be marked one by one; an argument may be null.
    for (int i = 0; i < num_args; i++)
        if (args[i]) args[i]->gcMark();
    Super::gcReference();
}

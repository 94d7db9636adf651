// The built-in subroutines of the interpreter.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "foundation/ZSCons.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSLTag.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSPerform.h"
#include "foundation/ZSRange.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"

// Implements the functions and special forms that interpreted code calls by name, and lists them
// in one table for ZSLSubroutine to install. The argument range in a table row decides what its
// function receives: a maximum of -1 delivers a vector of evaluated values, -2 the unevaluated
// argument list, and zero or more an array of evaluated values padded with null. Control forms
// therefore evaluate their own operands through zs_eval and progn, while arithmetic runs through
// fold and the ZSNumber methods. Null stands for false and for the empty list.
ZSSymbol* zsl_quote_symbol = nullptr;

namespace {

// Answers null for null and for anything that is no list cell, so the special forms can walk short
// lists without checking each step. subr_car and subr_cdr add the type check that interpreted
// callers get.
ZSObject* car_of(ZSObject* l) {
    return l && l->consp() ? static_cast<ZSCons*>(l)->car.get() : nullptr;
}
ZSObject* cdr_of(ZSObject* l) {
    return l && l->consp() ? static_cast<ZSCons*>(l)->cdr.get() : nullptr;
}

// The error is sent to the offending object itself, so o must not be null; the callers test for
// that first.
[[noreturn]] void not_recognized(ZSObject* o, const char* selector) {
    o->error("does not recognize `%s'", selector);
}

// A number operand: null stays null (read as 0 by the arithmetic), anything
// else that is not a number cannot take part.
ZSNumber* number_arg(ZSObject* o, const char* selector) {
    if (!o) return nullptr;
    ZSNumber* n = zs_cast<ZSNumber>(o);
    if (!n) not_recognized(o, selector);
    return n;
}

// Null passes through as null, which is why callers test the result before they store or bind: a
// null variable is skipped, any other non-symbol is an error.
ZSSymbol* symbol_arg(ZSObject* o, const char* selector) {
    ZSSymbol* s = zs_cast<ZSSymbol>(o);
    if (!s && o) not_recognized(o, selector);
    return s;
}

// The cast is unchecked: v must be the argument vector that a table row with maximum -1 delivers.
ZSObject* vector_at(ZSObject* v, int i) { return static_cast<ZSVector*>(v)->_elementAtIndex(i); }

// --- Arithmetic ----------------------------------------------------------------

enum FoldOp { Add, Subtract, Multiply, Divide, Modulo, And, Or, Xor };

// Once a step has answered null, every later step keeps it null, so the whole fold answers null.
ZSNumber* combine(ZSNumber* acc, ZSNumber* x, FoldOp op) {
    if (!acc) return nullptr;
    switch (op) {
    case Add:
        return acc->numberByAdd(x);
    case Subtract:
        return acc->numberBySubtract(x);
    case Multiply:
        return acc->numberByMultiply(x);
    case Divide:
        return acc->numberByDivide(x);
    case Modulo:
        return acc->numberByModulo(x);
    case And:
        return acc->numberByAnd(x);
    case Or:
        return acc->numberByOr(x);
    case Xor:
        return acc->numberByXor(x);
    }
    return nullptr;
}

// Indexed by FoldOp, so the order here must follow the enumeration; otherwise errors would name
// the wrong selector.
const char* const fold_selectors[] = {
    "numberByAdd:",    "numberBySubtract:", "numberByMultiply:", "numberByDivide:",
    "numberByModulo:", "numberByAnd:",      "numberByOr:",       "numberByXor:"};

ZSObject* fold(ZSObject* values, int n, FoldOp op) {
    // The start value is the neutral element: 1 for a product, -1 (all bits set) for And, 0 for
    // the rest. So (*) answers 1 and (+) answers 0.
    ZSNumber* acc = zs_small_integers[op == Multiply ? 1 : op == And ? -1 : 0];
    for (int i = 0; i < n; i++) {
        ZSNumber* x = number_arg(vector_at(values, i), fold_selectors[op]);
        // These operations are not commutative and start from the first operand instead of the
        // neutral element: (- 10 3 2) goes 10, 7, 5. A single operand of - is negated as 0 - x, so
        // (- 4) is -4. A null first operand makes the result null.
        if (op == Subtract || op == Divide || op == Modulo) {
            if (i == 0)
                acc = op == Subtract && n == 1 ? zs_small_integers[0]->numberBySubtract(x) : x;
            else
                acc = combine(acc, x, op);
        } else {
            acc = combine(acc, x, op);
        }
    }
    return acc;
}

ZSObject* subr_times(ZSObject* const*, int n, ZSObject* v) { return fold(v, n, Multiply); }
ZSObject* subr_plus(ZSObject* const*, int n, ZSObject* v) { return fold(v, n, Add); }
ZSObject* subr_minus(ZSObject* const*, int n, ZSObject* v) { return fold(v, n, Subtract); }
ZSObject* subr_divide(ZSObject* const*, int n, ZSObject* v) { return fold(v, n, Divide); }

// Replaces each listed variable's value by value + delta, from left to right, and answers the last
// new value: with a = 1 and b = 5, (++ a b) leaves 2 and 6 and answers 6. A variable holding null
// stays null.
ZSObject* step_variables(ZSObject* vars, int delta) {
    ZSLocal<ZSObject> l(vars);
    ZSObject* result = nullptr;
    for (ZSObject* c = vars; c && c->consp(); c = cdr_of(c)) {
        ZSObject* var = car_of(c);
        ZSNumber* value = number_arg(zs_eval(var), "numberByAddingInt:");
        result = value ? value->numberByAddingInt(delta) : nullptr;
        // The new number may be referenced from nowhere else until the variable holds it, so it is
        // protected across the store.
        ZSLocal<ZSObject> r(result);
        if (ZSSymbol* s = symbol_arg(var, "setVarValue:")) s->setVarValue(result);
    }
    return result;
}

ZSObject* subr_plus_plus(ZSObject* const*, int, ZSObject* l) { return step_variables(l, 1); }
ZSObject* subr_minus_minus(ZSObject* const*, int, ZSObject* l) { return step_variables(l, -1); }

// Null in gives null out here, unlike (+ nil 1), where null counts as 0.
ZSObject* subr_one_plus(ZSObject* const* a, int, ZSObject*) {
    ZSNumber* n = number_arg(a[0], "numberByAddingInt:");
    return n ? n->numberByAddingInt(1) : nullptr;
}
ZSObject* subr_one_minus(ZSObject* const* a, int, ZSObject*) {
    ZSNumber* n = number_arg(a[0], "numberByAddingInt:");
    return n ? n->numberByAddingInt(-1) : nullptr;
}

// The comparison is a template argument, so one body serves all the ordering operators. A null
// first operand answers null before the second is even checked for being a number.
template <bool (ZSNumber::*cmp)(ZSNumber*)>
ZSObject* compare_numbers(ZSObject* const* a, const char* selector) {
    ZSNumber* x = number_arg(a[0], selector);
    if (!x) return nullptr;
    return zs_bool((x->*cmp)(number_arg(a[1], selector)));
}

ZSObject* subr_not_equal(ZSObject* const* a, int, ZSObject*) {
    return compare_numbers<&ZSNumber::notEqual>(a, "notEqual:");
}
ZSObject* subr_less(ZSObject* const* a, int, ZSObject*) {
    return compare_numbers<&ZSNumber::lessThan>(a, "lessThan:");
}
ZSObject* subr_less_equal(ZSObject* const* a, int, ZSObject*) {
    return compare_numbers<&ZSNumber::lessThanOrEqual>(a, "lessThanOrEqual:");
}
ZSObject* subr_greater(ZSObject* const* a, int, ZSObject*) {
    return compare_numbers<&ZSNumber::greaterThan>(a, "greaterThan:");
}
ZSObject* subr_greater_equal(ZSObject* const* a, int, ZSObject*) {
    return compare_numbers<&ZSNumber::greaterThanOrEqual>(a, "greaterThanOrEqual:");
}
// Sends equal to the first operand, so it is not limited to numbers. With a null first operand the
// answer is null whatever the second is, whereas eq compares identity and finds two nulls equal.
ZSObject* subr_equal(ZSObject* const* a, int, ZSObject*) {
    return a[0] ? a[0]->equal(a[1]) : nullptr;
}

// --- Control -------------------------------------------------------------------

ZSObject* subr_and(ZSObject* const*, int, ZSObject* forms) {
    ZSLocal<ZSObject> l(forms);
    // Starting from t makes (and) true. The loop tests the answer before it takes the next form,
    // so nothing after the first null is evaluated.
    ZSObject* answer = zs_t;
    for (ZSObject* c = forms; answer && c && c->consp(); c = cdr_of(c))
        answer = zs_eval(car_of(c));
    return answer;
}

ZSObject* subr_or(ZSObject* const*, int, ZSObject* forms) {
    ZSLocal<ZSObject> l(forms);
    // The mirror image of subr_and: starting from null makes (or) false, and the first non-null
    // value ends the loop and is the answer.
    ZSObject* answer = nullptr;
    for (ZSObject* c = forms; !answer && c && c->consp(); c = cdr_of(c))
        answer = zs_eval(car_of(c));
    return answer;
}

// Only the second form belongs to the true branch; all forms after it are the else branch and run
// as a progn. Without them a false test answers null.
ZSObject* subr_if(ZSObject* const*, int, ZSObject* args) {
    ZSLocal<ZSObject> l(args);
    if (zs_eval(car_of(args))) return zs_eval(car_of(cdr_of(args)));
    return progn(cdr_of(cdr_of(args)));
}

ZSObject* subr_cond(ZSObject* const*, int, ZSObject* clauses) {
    ZSLocal<ZSObject> l(clauses);
    for (ZSObject* c = clauses; c && c->consp(); c = cdr_of(c)) {
        ZSObject* clause = car_of(c);
        ZSObject* test = zs_eval(car_of(clause));
        // A clause that consists of a test alone answers the value of the test, which is not
        // evaluated a second time.
        if (test) return cdr_of(clause) ? progn(cdr_of(clause)) : test;
    }
    return nullptr;
}

ZSObject* subr_while(ZSObject* const*, int, ZSObject* args) {
    ZSLocal<ZSObject> l(args);
    // Protected because the test is evaluated again while this holds the last body value. It stays
    // null when the body never runs.
    ZSLocal<ZSObject> value;
    while (zs_eval(car_of(args)))
        value = progn(cdr_of(args));
    return value;
}

ZSObject* subr_progn(ZSObject* const*, int, ZSObject* forms) { return progn(forms); }

// The argument arrives unevaluated because the table row has maximum -2; answering it as it stands
// is all that quoting takes.
ZSObject* subr_quote(ZSObject* const*, int, ZSObject* args) { return car_of(args); }

// Takes variable and value in pairs and assigns each before evaluating the next, so (setq a 1 b a)
// sets both to 1. A last variable without a value is set to null.
ZSObject* subr_setq(ZSObject* const*, int, ZSObject* args) {
    ZSLocal<ZSObject> l(args);
    ZSObject* value = nullptr;
    for (ZSObject* c = args; c && c->consp(); c = cdr_of(cdr_of(c))) {
        ZSObject* var = car_of(c);
        value = zs_eval(car_of(cdr_of(c)));
        ZSLocal<ZSObject> v(value);
        if (ZSSymbol* s = symbol_arg(var, "setVarValue:")) s->setVarValue(value);
    }
    return value;
}

// Pushes a new value on the variable; the caller must have taken bindingLevel beforehand and must
// pass it to popVarValues afterwards.
void bind(ZSObject* var, ZSObject* value) {
    if (ZSSymbol* s = symbol_arg(var, "pushVarValue:")) s->pushVarValue(value);
}

// Evaluates every initial value before it binds any variable, so in (let ((a 1) (b a)) ...) b gets
// the outer value of a. subr_let_star does both in one pass.
ZSObject* subr_let(ZSObject* const*, int, ZSObject* args) {
    ZSLocal<ZSObject> l(args);
    ZSObject* bindings = car_of(args);
    if (!bindings) ZSLSubroutine::classInfo.error("bad #arguments to let");
    int n = 0;
    for (ZSObject* c = bindings; c && c->consp(); c = cdr_of(c))
        n++;
    ZSVector* values = ZSVector::vectorWithCapacity(n);
    // The vector keeps the values computed so far alive while later ones are evaluated.
    ZSLocal<ZSVector> pv(values);
    int i = 0;
    for (ZSObject* c = bindings; c && c->consp(); c = cdr_of(c), i++) {
        ZSObject* b = car_of(c);
        ZSObject* value = nullptr;
        if (b && b->consp()) {
            // Refuses a binding such as (a 1 2). The index in the message counts from 0.
            if (cdr_of(cdr_of(b))) ZSLSubroutine::classInfo.error("multiform let binding #%d", i);
            value = zs_eval(car_of(cdr_of(b)));
        }
        values->addElement(value);
    }
    // Taken after the last value is evaluated and before the first push, so that popping to it
    // removes exactly the bindings made below.
    int level = ZSSymbol::bindingLevel();
    i = 0;
    for (ZSObject* c = bindings; c && c->consp(); c = cdr_of(c), i++) {
        ZSObject* b = car_of(c);
        // A bare symbol in the binding list is bound to null, which the first pass stored at the
        // same index.
        bind(b && b->consp() ? car_of(b) : b, values->_elementAtIndex(i));
    }
    ZSObject* result = progn(cdr_of(args));
    ZSSymbol::popVarValues(level);
    return result;
}

ZSObject* subr_let_star(ZSObject* const*, int, ZSObject* args) {
    ZSLocal<ZSObject> l(args);
    ZSObject* bindings = car_of(args);
    if (!bindings) ZSLSubroutine::classInfo.error("bad #arguments to let*");
    // Taken before the loop, because here evaluation and binding alternate: in (let* ((a 1) (b a))
    // b) the second value already sees a = 1.
    int level = ZSSymbol::bindingLevel();
    for (ZSObject* c = bindings; c && c->consp(); c = cdr_of(c)) {
        ZSObject* b = car_of(c);
        if (b && b->consp()) {
            if (cdr_of(cdr_of(b))) ZSLSubroutine::classInfo.error("multiform let* binding");
            ZSLocal<ZSObject> value(zs_eval(car_of(cdr_of(b))));
            bind(car_of(b), value);
        } else {
            bind(b, nullptr);
        }
    }
    ZSObject* result = progn(cdr_of(args));
    ZSSymbol::popVarValues(level);
    return result;
}

ZSObject* subr_time(ZSObject* const*, int, ZSObject* body) {
    double start = cpu_time();
    // The value of the body is dropped; the answer is the difference of the two cpu_time readings.
    progn(body);
    return ZSNumber::numberWithDouble(cpu_time() - start);
}

// --- Functions -------------------------------------------------------------------

ZSObject* subr_lambda(ZSObject* const*, int, ZSObject* args) {
    return ZSLLambda::lambdaWithArguments(car_of(args), cdr_of(args));
}

// Stores the new lambda as the symbol's function value and answers the symbol, not the function.
// The rest of the arguments is the parameter list followed by the body, just as subr_lambda takes
// them.
ZSObject* subr_defun(ZSObject* const*, int, ZSObject* args) {
    ZSLocal<ZSObject> l(args);
    ZSSymbol* name = symbol_arg(car_of(args), "setFunValue:");
    ZSObject* rest = cdr_of(args);
    ZSLocal<ZSObject> fn(ZSLLambda::lambdaWithArguments(car_of(rest), cdr_of(rest)));
    if (name) name->setFunValue(fn);
    return name;
}

// A list is mapped from its last element to its first, a vector from its
// first; the list operation does it without recursion.
ZSObject* subr_mapcar(ZSObject* const* a, int, ZSObject*) {
    ZSObject* seq = a[1];
    if (!seq) return nullptr;
    if (ZSCons* l = zs_cast<ZSCons>(seq)) return l->mapcar(a[0]);
    ZSVector* v = zs_cast<ZSVector>(seq);
    if (!v) not_recognized(seq, "mapcar:");
    return v->mapcar(a[0]);
}

// The vector holds the receiver, the selector and then the operands. The table's minimum of 2
// keeps count from going negative.
ZSObject* subr_perform(ZSObject* const*, int n, ZSObject* v) {
    ZSVector* values = static_cast<ZSVector*>(v);
    int count = n - 2;
    ZSObject* stack[8] = {};
    ZSObject** args =
        count <= 8 ? stack : static_cast<ZSObject**>(xcalloc(count, sizeof(ZSObject*)));
    for (int i = 0; i < count; i++)
        args[i] = values->_elementAtIndex(i + 2);
    // Frees a heap array on return and also when an exception unwinds this call; up to 8 operands
    // live in the stack array and need no freeing.
    struct Free {
        ZSObject** p;
        ZSObject** s;
        ~Free() {
            if (p != s) xfree(p);
        }
    } release{args, stack};
    // The final false says that receiver and operands are values already and must not be evaluated
    // again. A selector that is no symbol becomes null here, and invoke_method raises the error
    // for it.
    return invoke_method(values->_elementAtIndex(0), zs_cast<ZSSymbol>(values->_elementAtIndex(1)),
                         args, count, false);
}

// --- Lists, symbols, vectors ------------------------------------------------------

ZSObject* subr_car(ZSObject* const* a, int, ZSObject*) {
    if (a[0] && !a[0]->consp()) not_recognized(a[0], "car");
    return car_of(a[0]);
}
ZSObject* subr_cdr(ZSObject* const* a, int, ZSObject*) {
    if (a[0] && !a[0]->consp()) not_recognized(a[0], "cdr");
    return cdr_of(a[0]);
}
ZSObject* subr_cons(ZSObject* const* a, int, ZSObject*) { return ZSCons::cons(a[0], a[1]); }
ZSObject* subr_eq(ZSObject* const* a, int, ZSObject*) { return zs_bool(a[0] == a[1]); }
ZSObject* subr_not(ZSObject* const* a, int, ZSObject*) { return zs_bool(!a[0]); }
// The evaluated arguments already arrive in a vector made for this call, so that vector is the
// answer.
ZSObject* subr_vector(ZSObject* const*, int, ZSObject* v) { return v; }

// Joins the lists in place, skipping null arguments. Each list is attached to the one before it,
// not to the first, so the cells already passed are not walked again: (nconc '(1) nil '(2 3))
// answers (1 2 3).
ZSObject* subr_nconc(ZSObject* const*, int n, ZSObject* v) {
    ZSObject* answer = nullptr;
    ZSObject* tail = nullptr;
    for (int i = 0; i < n; i++) {
        ZSObject* l = vector_at(v, i);
        if (!l) continue;
        if (tail) {
            // Only a list can be extended. The last argument may be anything, because nothing is
            // attached to it.
            if (!tail->consp()) not_recognized(tail, "nconc:");
            static_cast<ZSCons*>(tail)->nconc(l);
        } else {
            answer = l;
        }
        tail = l;
    }
    return answer;
}

ZSObject* subr_intern(ZSObject* const* a, int, ZSObject*) { return ZSSymbol::symbolWithName(a[0]); }

// --- Strings, streams, the system -------------------------------------------------

ZSObject* subr_eval_string(ZSObject* const* a, int, ZSObject*) {
    if (!a[0]) return nullptr;
    ZSLocal<ZSLLex> lex(ZSLLex::lexerWithString(a[0]));
    ZSLocal<ZSObject> value;
    for (;;) {
        ZSObject* form = lex->read();
        // The end marker is an object of its own, so a form that reads as null does not stop the
        // loop. Each form is evaluated before the next is read, and text without forms answers
        // null.
        if (form == zsl_lex_eof) return value;
        value = zs_eval(form);
    }
}

ZSObject* subr_formac(ZSObject* const*, int, ZSObject* v) {
    ZSVector* values = static_cast<ZSVector*>(v);
    ZSObject* stream = values->_elementAtIndex(0);
    ZSObject* format = values->_elementAtIndex(1);
    // Leaves only the operands of the directives in the vector, which formac_core then consumes
    // from index 0.
    values->removeElementsFromIndex(0, 2);
    // With the two elements removed, the vector no longer keeps the stream and the format alive.
    ZSLocal<ZSObject> ps(stream), pf(format);
    return formac_core(stream, zs_string_cstring(format), size_t(zs_string_length(format)), format,
                       ZSFmtArgs(), values);
}

ZSObject* subr_exit(ZSObject* const* a, int, ZSObject*) {
    ZSNumber* n = number_arg(a[0], "integerPIntValue");
    exit(n ? n->integerPIntValue() : 0);
}

ZSObject* subr_fd_stream(ZSObject* const* a, int, ZSObject*) {
    // flag_symbols, flag_values and flag_names run in parallel. A value of -1 marks a name that is
    // listed but refused with the same error as an unknown one.
    static ZSSymbol* flag_symbols[10];
    static const int flag_values[10] = {0,       O_WRONLY, O_RDWR, -1, O_APPEND,
                                        O_CREAT, O_TRUNC,  O_EXCL, -1, O_SYNC};
    static const char* const flag_names[10] = {"o-rdonly", "o-wronly", "o-rdwr",  "o-nonblock",
                                               "o-append", "o-creat",  "o-trunc", "o-excl",
                                               "o-noctty", "o-sync"};
    // Filled on the first call, with the first slot as the mark that this is done. Interning gives
    // one symbol per name, so flags can be compared by identity.
    if (!flag_symbols[0])
        for (int i = 0; i < 10; i++)
            flag_symbols[i] = intern_c_string(flag_names[i]);
    int flags = 0;
    for (ZSObject* c = a[1]; c && c->consp(); c = cdr_of(c)) {
        ZSObject* f = car_of(c);
        int i = 0;
        while (i < 10 && flag_symbols[i] != f)
            i++;
        if (i == 10 || flag_values[i] < 0)
            ZSLSubroutine::classInfo.error("%#: bad fd-stream flag", f);
        // An empty list leaves 0, which is O_RDONLY; (o-wronly o-creat) gives O_WRONLY | O_CREAT.
        flags |= flag_values[i];
    }
    ZSNumber* m = number_arg(a[2], "integerPIntValue");
    int mode = m ? m->integerPIntValue() : 0666;
    return ZSFDStream::mutableStreamWithFileNamed(a[0], flags, mode);
}

ZSObject* subr_garbage_collect(ZSObject* const* a, int, ZSObject*) {
    ZSNumber* n = number_arg(a[0], "unsignedLongValue");
    ZSObject::gc(n ? n->unsignedLongValue() : 0);
    return nullptr;
}

// Answers null both for a variable that is not set and for a name without a C string.
ZSObject* subr_getenv(ZSObject* const* a, int, ZSObject*) {
    const char* name = zs_string_cstring(a[0]);
    const char* value = name ? getenv(name) : nullptr;
    return value ? ZSString::stringWithCString(value) : nullptr;
}

ZSObject* subr_random(ZSObject* const*, int, ZSObject*) {
    static bool seeded = false;
    // Seeded once per run from the time in seconds, so runs started within the same second draw
    // the same sequence.
    if (!seeded) {
        seeded = true;
        srandom(unsigned(time(nullptr)));
    }
    uint32_t r1 = uint32_t(random());
    uint32_t r2 = uint32_t(random());
    // random() yields 31 bits, so the second draw is mixed in to reach the top bit as well. The
    // sum wraps in unsigned arithmetic, and the result may be negative.
    return ZSNumber::numberWithInt(int32_t(r1 + 231u * r2));
}

int int_arg(ZSObject* o) {
    ZSNumber* n = number_arg(o, "integerPIntValue");
    return n ? n->integerPIntValue() : 0;
}

// The last argument present decides the kind of range: with a third, the first is the start, the
// third the end, and the second is ignored. A lone start passes -1 as the second value, and a null
// start counts as 0.
ZSObject* subr_range(ZSObject* const* a, int, ZSObject*) {
    static ZSRange* whole = nullptr;
    if (a[2]) return ZSRange::rangeWithStartEnd(int_arg(a[0]), int_arg(a[2]));
    if (a[1]) return ZSRange::rangeWithStart(int_arg(a[0]), int_arg(a[1]));
    if (a[0]) return ZSRange::rangeWithStart(int_arg(a[0]), -1);
    if (!whole) {
        // One object serves every call without arguments; the lock keeps the collector from
        // freeing it, as only this static pointer may refer to it.
        whole = ZSRange::rangeWithStart(0, -1);
        whole->gcLock();
    }
    return whole;
}

ZSObject* subr_sleep(ZSObject* const* a, int, ZSObject*) {
    ZSNumber* n = number_arg(a[0], "intValue");
    // A negative time is no time, not a wait of some hundred years.
    int seconds = n ? n->intValue() : 0;
    if (seconds > 0) sleep(unsigned(seconds));
    return nullptr;
}

// Each row gives where to store the symbol (or null), the name, the function and its minimum and
// maximum. The maximum must suit what the function reads: a[1] needs at least 2, and fixed maxima
// end at 4. Rows with 0 and -2 get no argument count check at all. The row with a null name ends
// the table.
const zs_subdef builtin_subroutines[] = {
    {nullptr, "*", subr_times, 0, -1},
    {nullptr, "+", subr_plus, 0, -1},
    {nullptr, "++", subr_plus_plus, 1, -2},
    {nullptr, "-", subr_minus, 0, -1},
    {nullptr, "--", subr_minus_minus, 1, -2},
    {nullptr, "/", subr_divide, 2, -1},
    {nullptr, "/=", subr_not_equal, 2, 2},
    {nullptr, "1+", subr_one_plus, 1, 1},
    {nullptr, "1-", subr_one_minus, 1, 1},
    {nullptr, "<", subr_less, 2, 2},
    {nullptr, "<=", subr_less_equal, 2, 2},
    {nullptr, "=", subr_equal, 2, 2},
    {nullptr, ">", subr_greater, 2, 2},
    {nullptr, ">=", subr_greater_equal, 2, 2},
    {nullptr, "and", subr_and, 0, -2},
    {nullptr, "car", subr_car, 1, 1},
    {nullptr, "cdr", subr_cdr, 1, 1},
    {nullptr, "cond", subr_cond, 0, -2},
    {nullptr, "cons", subr_cons, 2, 2},
    {nullptr, "defun", subr_defun, 2, -2},
    {nullptr, "eq", subr_eq, 2, 2},
    {nullptr, "eval-string", subr_eval_string, 1, 1},
    {nullptr, "exit", subr_exit, 0, 1},
    {nullptr, "fd-stream", subr_fd_stream, 2, 3},
    {nullptr, "formac", subr_formac, 2, -1},
    {nullptr, "garbage-collect", subr_garbage_collect, 0, 1},
    {nullptr, "getenv", subr_getenv, 1, 1},
    {nullptr, "if", subr_if, 2, -2},
    {nullptr, "intern", subr_intern, 1, 1},
    {nullptr, "lambda", subr_lambda, 2, -2},
    {nullptr, "let", subr_let, 0, -2},
    {nullptr, "let*", subr_let_star, 0, -2},
    {nullptr, "mapcar", subr_mapcar, 2, 2},
    {nullptr, "nconc", subr_nconc, 0, -1},
    {nullptr, "not", subr_not, 1, 1},
    {nullptr, "or", subr_or, 0, -2},
    {nullptr, "perform", subr_perform, 2, -1},
    {nullptr, "progn", subr_progn, 0, -2},
    {&zsl_quote_symbol, "quote", subr_quote, 1, -2},
    {nullptr, "random", subr_random, 0, 0},
    {nullptr, "range", subr_range, 0, 3},
    {nullptr, "setq", subr_setq, 0, -2},
    {nullptr, "sleep", subr_sleep, 1, 1},
    {nullptr, "time", subr_time, 1, -2},
    {nullptr, "vector", subr_vector, 0, -1},
    {nullptr, "while", subr_while, 1, -2},
    {nullptr, nullptr, nullptr, 0, 0},
};

} // namespace

void register_builtin_subroutines() {
    // A repeated call does nothing, so it cannot undo a built-in that the program has since
    // redefined.
    static bool done = false;
    if (done) return;
    done = true;
    ZSLSubroutine::registerSubroutines(builtin_subroutines);
}

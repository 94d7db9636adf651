// Catch tags and the walks of throw and signal over them, the backtrace and
// the fatal end of a run.
#include "foundation/ZSLTag.h"
#include "foundation/ZSError.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/ZSCons.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/formac.h"

// Carries out catch, unwind-protect and condition-case, and the throw and signal that leave them.
// Each form makes a tag, links it at the head of one chain and runs its body inside a C++ try
// block. A throw or signal walks the chain from the innermost tag, unlinking each one, restoring
// its bindings and evaluation depth and running its unwind forms while the C++ stack still stands.
// At the target it stores a value and throws a ZSLJump, which the target's initWithBody catches.
// With no tag left, or within a critical section, the run ends through zs_fatal.
ZS_DEFINE_CLASS(ZSLTag);

// Frames 0 to zsl_eval_depth - 1 are live, so lowering the depth is enough to drop frames.
ZSLFrame* zsl_eval_stack = nullptr;
int zsl_eval_depth = 0;
int zsl_eval_capacity = 0;

ZSSymbol* zsl_error_conditions_symbol = nullptr;
ZSSymbol* zsl_error_symbol = nullptr;
ZSSymbol* zsl_eof_symbol = nullptr;
ZSSymbol* zsl_no_catch_symbol = nullptr;
ZSSymbol* zsl_signal_symbol = nullptr;

static ZSLTag* tag_chain = nullptr;
static ZSLTag* tag_being_left = nullptr;
static void (*previous_roots_hook)() = nullptr;

ZSLTag* ZSLTag::innermost() { return tag_chain; }
ZSLTag* ZSLTag::beingLeft() { return tag_being_left; }

void set_eval_level(int level) { zsl_eval_depth = level; }

static void mark_tags() {
    // Marking the head reaches the outer tags through their next references. A tag being left is
    // already off the chain and needs its own mark.
    if (tag_chain) tag_chain->gcMark();
    if (tag_being_left) tag_being_left->gcMark();
    if (previous_roots_hook) previous_roots_hook();
}

namespace {
// Marks a tag as being left for the extent of a block. The tag it replaces
// (an outer walk still running its forms) is kept in a protection frame and
// put back afterwards, so no tag whose forms run can be collected.
class Leaving {
public:
    // prev_ takes the old tag before the assignment replaces it, and still protects it when the
    // destructor puts it back.
    explicit Leaving(ZSLTag* t) : prev_(tag_being_left) { tag_being_left = t; }
    ~Leaving() { tag_being_left = prev_; }
    Leaving(const Leaving&) = delete;
    Leaving& operator=(const Leaving&) = delete;

private:
    ZSLocal<ZSLTag> prev_;
};

// Unlinks the innermost tag (the receiver of a walk step).
void unlink(ZSLTag* t) {
    // The tag must be the head, or the tags inside it would be lost. The chain moves on first
    // because the next line clears the link; walks therefore continue from tag_chain and not from
    // t->next.
    tag_chain = t->next;
    t->next.set(t, nullptr);
}

// Back to the dynamic bindings and evaluation depth the tag was made at.
void restore_levels(ZSLTag* t) {
    ZSSymbol::popVarValues(t->binding_level);
    set_eval_level(t->stack_level);
}
} // namespace

// ---------------------------------------------------------------------------
// The fatal end.

static int fatal_flag = 0;
static void (**fatal_exits)() = nullptr;
static int num_fatal_exits = 0;

void zs_at_fatal_exit(void (*fn)()) {
    // Grows by one entry per call; zs_exit runs the functions last in, first out.
    fatal_exits = static_cast<void (**)()>(
        xrealloc(fatal_exits, (num_fatal_exits + 1) * sizeof(*fatal_exits)));
    fatal_exits[num_fatal_exits++] = fn;
}

void zs_fatal(const char* fmt, ZSObject* pair) {
    // Just the first fatal error prints; a later one goes straight on to the exit.
    if (!fatal_flag) {
        fatal_flag = 1;
        if (zs_standard_err) {
            formac(zs_standard_err, fmt, pair);
        } else {
            // Without the standard streams: formatted into a string.
            ZSObject* text = formac(nullptr, fmt, pair);
            fwrite(zs_string_cstring(text), 1, size_t(zs_string_length(text)), stderr);
        }
    }
    zs_exit(1);
}

void zs_exit(int status) {
    // Set here too for a plain exit, so that a signal or throw from an exit function ends in
    // zs_fatal and not in a handler.
    fatal_flag = 1;
    if (ZSOutputStream* err = zs_output_stream(zs_standard_err)) err->flushOutput();
    fflush(stderr);
    // Each function is taken off the list before it runs, so a fatal error
    // inside one goes on with the rest.
    while (num_fatal_exits > 0)
        fatal_exits[--num_fatal_exits]();
    exit(status);
}

// ---------------------------------------------------------------------------
// The backtrace.

static bool printing_backtrace = false;

void print_eval_backtrace() {
    // An error raised while a frame prints writes no second backtrace.
    if (printing_backtrace || !zs_standard_err) return;
    // The destructor clears the flag even when a ZSLJump leaves the printing.
    struct Guard {
        Guard() { printing_backtrace = true; }
        ~Guard() { printing_backtrace = false; }
    } guard;
    ZSObject* err = zs_standard_err;
    // Innermost frame first.
    for (int n = zsl_eval_depth - 1; n >= 0; n--) {
        const ZSLFrame& f = zsl_eval_stack[n];
        bool send = f.receiver != nullptr;
        // These frames have no finished arguments yet, so args is not read.
        if (f.count == -2 || f.count == -1) {
            const char* what = f.count == -2 ? "...forwarding..." : "...computing arguments...";
            if (send)
                formac(err, "%d: [%# %# %s]\n", n, f.receiver, f.function, what);
            else
                formac(err, "%d: (%# %s)\n", n, f.function, what);
            continue;
        }
        if (send)
            formac(err, "%d: [%# %#", n, f.receiver, f.function);
        else
            formac(err, "%d: (%#", n, f.function);
        // Evaluated arguments are printed from the array; without any, argObject is printed when
        // there is one.
        if (f.count > 0) {
            for (int i = 0; i < f.count; i++)
                formac(err, " %#", f.args[i]);
        } else if (f.argObject) {
            formac(err, " %#", f.argObject);
        }
        formac(err, send ? "]\n" : ")\n");
    }
}

// ---------------------------------------------------------------------------
// Establishing.

ZSObject* ZSLTag::protectTagUnwind(ZSObject* body, ZSObject* tag, ZSObject* unwind) {
    // The three objects are held across the allocation. The answer is the value of the body, not
    // the new tag, because initWithBody runs the form to its end.
    ZSLocal<ZSObject> b(body), t(tag), u(unwind);
    return gcAlloc<ZSLTag>()->initWithBody(body, tag, unwind, nullptr);
}

ZSObject* ZSLTag::protectSymbolHandlers(ZSObject* body, ZSObject* symbol, ZSObject* handlers) {
    ZSLocal<ZSObject> b(body), s(symbol), h(handlers);
    return gcAlloc<ZSLTag>()->initWithBody(body, symbol, nullptr, handlers);
}

ZSObject* ZSLTag::initWithBody(ZSObject* body, ZSObject* t, ZSObject* unwind, ZSObject* hs) {
    // The tag has no field for the body, so it is held here while it runs.
    ZSLocal<ZSObject> b(body);
    // Both levels are recorded before the body can bind or call anything; leaving goes back to
    // them.
    binding_level = ZSSymbol::bindingLevel();
    stack_level = zsl_eval_depth;
    unwind_forms.set(this, unwind);
    tag.set(this, t);
    handlers.set(this, hs);
    next.set(this, tag_chain);
    tag_chain = this;
    try {
        ZSObject* v = progn(body);
        // Kept in the tag so that it survives a collection during the unwind forms.
        value.set(this, v);
        // Unlinked before the unwind forms, so a throw from them goes to an outer tag.
        unlink(this);
        if (unwind_forms) {
            Leaving leaving(this);
            progn(unwind_forms);
        }
    } catch (ZSLJump& jump) {
        // The walk has already unlinked this tag and run its unwind forms, so a jump to an outer
        // tag just passes through. For this tag, the walk has stored the value.
        if (jump.target != this) throw;
    }
    return value;
}

// ---------------------------------------------------------------------------
// Leaving.

ZSLTag* ZSLTag::tagCatching(ZSObject* t) {
    for (ZSLTag* tg = this; tg; tg = tg->next)
        if (!tg->handlers && tg->tag == t) return tg;
    return nullptr;
}

void ZSLTag::throwValue(ZSObject* t, ZSObject* v) {
    // Looks for the target before anything is unwound. If there is none, no-catch is signalled
    // with the list (tag value) as data, while the chain is still whole.
    if (!tagCatching(t)) {
        ZSLocal<ZSObject> pt(t), pv(v);
        ZSLocal<ZSObject> rest(ZSCons::cons(v, nullptr));
        raiseContext(zsl_no_catch_symbol, ZSCons::cons(t, rest));
    }
    catchValue(t, v);
}

void ZSLTag::catchValue(ZSObject* t, ZSObject* v) {
    ZSLocal<ZSObject> pt(t), pv(v);
    for (ZSLTag* tg = this;;) {
        // Checked at every step, as the forms of the tag before may have changed either condition.
        if (zs_critical_depth > 0 || fatal_flag)
            zs_fatal("inhibited to catch %#", ZSCons::cons(t, v));
        // Once unlinked, the tag is off the chain; this holds it until the jump, also after
        // Leaving has ended.
        ZSLocal<ZSLTag> self(tg);
        unlink(tg);
        {
            Leaving leaving(tg);
            // Comes first so that the unwind forms see the bindings in force where their form was
            // entered.
            restore_levels(tg);
            if (tg->unwind_forms) progn(tg->unwind_forms);
        }
        // Only a tag without handlers catches a throw: a condition-case
        // whose variable is the thrown symbol lets it pass.
        if (!tg->handlers && tg->tag == t) {
            tg->value.set(tg, v);
            // Unwinds the C++ stack down to the target's try block, running destructors on the
            // way.
            throw ZSLJump{tg};
        }
        tg = tag_chain;
        if (!tg) zs_fatal("no tags to catch %#", ZSCons::cons(t, v));
    }
}

// Whether a handler clause takes a condition: its pattern is t (every
// condition), a condition name or a list of names, matched against the
// condition's error-conditions (kinds).
static bool clause_matches(ZSObject* pattern, ZSCons* kinds) {
    if (pattern == zs_t) return true;
    // A condition without a list of kinds can be taken by t alone.
    if (!kinds) return false;
    if (pattern && pattern->consp()) {
        // One name in common is enough: (eof error) takes a condition whose kinds are (no-catch
        // error).
        for (ZSObject* c = pattern; c && c->consp(); c = static_cast<ZSCons*>(c)->cdr.get())
            if (kinds->memq(static_cast<ZSCons*>(c)->car.get())) return true;
        return false;
    }
    return kinds->memq(pattern) != nullptr;
}

void ZSLTag::raiseContext(ZSObject* condition, ZSObject* data) {
    ZSLocal<ZSObject> pc(condition), pd(data);
    for (ZSLTag* tg = this;;) {
        if (zs_critical_depth > 0 || fatal_flag)
            zs_fatal("inhibited to raise %#", ZSCons::cons(condition, data));
        ZSLocal<ZSLTag> self(tg);
        unlink(tg);
        {
            Leaving leaving(tg);
            restore_levels(tg);
            if (tg->unwind_forms) progn(tg->unwind_forms);
            if (tg->handlers) {
                // A condition that is not a symbol, or has no error-conditions list, leaves kinds
                // null.
                ZSSymbol* csym = zs_cast<ZSSymbol>(condition);
                ZSObject* k = csym ? csym->get(zsl_error_conditions_symbol) : nullptr;
                ZSCons* kinds = k && k->consp() ? static_cast<ZSCons*>(k) : nullptr;
                ZSLocal<ZSObject> clauses(tg->handlers);
                for (ZSObject* c = clauses; c && c->consp();
                     c = static_cast<ZSCons*>(c)->cdr.get()) {
                    ZSObject* clause = static_cast<ZSCons*>(c)->car.get();
                    if (!clause || !clause->consp()) continue;
                    ZSCons* cl = static_cast<ZSCons*>(clause);
                    if (!clause_matches(cl->car.get(), kinds)) continue;
                    // The variable is bound to (condition . data) for the clause's forms, and
                    // restore_levels below removes the binding. A nil variable binds nothing.
                    if (ZSSymbol* var = zs_cast<ZSSymbol>(tg->tag.get()); var && var != zs_nil)
                        var->pushVarValue(ZSCons::cons(condition, data));
                    ZSObject* v = progn(cl->cdr.get());
                    tg->value.set(tg, v);
                    restore_levels(tg);
                }
                // The clause forms ran on top of the signalling C++ frames; those frames go away
                // here.
                throw ZSLJump{tg};
            }
        }
        tg = tag_chain;
        if (!tg) zs_fatal("no tags to catch %#", ZSCons::cons(condition, data));
    }
}

void ZSLTag::gcReference() {
    tag.mark();
    unwind_forms.mark();
    handlers.mark();
    value.mark();
    next.mark();
    Super::gcReference();
}

// ---------------------------------------------------------------------------
// Signal and throw.

void subr_signal(ZSObject* condition, ZSObject* data) {
    ZSLocal<ZSObject> pc(condition), pd(data);
    // The flag is already set, so zs_fatal prints nothing and the null pair does no harm.
    if (fatal_flag) zs_fatal("no tags to signal %#", nullptr);
    // Must precede the walk, which lowers zsl_eval_depth and so drops the frames to print. It is
    // also written for conditions that a handler then takes.
    print_eval_backtrace();
    if (!tag_chain) zs_fatal("no tags to signal %#", ZSCons::cons(condition, data));
    tag_chain->raiseContext(condition, data);
}

void subr_throw(ZSObject* tag, ZSObject* value) {
    if (!tag_chain || fatal_flag) zs_fatal("no tags to throw %#", ZSCons::cons(tag, value));
    tag_chain->throwValue(tag, value);
}

// ---------------------------------------------------------------------------
// The built-ins of non-local exits.

static ZSObject* car_of(ZSObject* l) { return l ? static_cast<ZSCons*>(l)->car.get() : nullptr; }
// Both helpers answer null for null; anything else must be a cell, since the cast is unchecked.
static ZSObject* cdr_of(ZSObject* l) { return l ? static_cast<ZSCons*>(l)->cdr.get() : nullptr; }

static ZSObject* subr_catch(ZSObject* const*, int, ZSObject* args) {
    ZSLocal<ZSObject> a(args);
    // Evaluated before the new tag exists, so a throw from this form goes to an outer catch.
    ZSObject* tag = zs_eval(car_of(args));
    return ZSLTag::protectTagUnwind(cdr_of(args), tag, nullptr);
}

static ZSObject* subr_throw_fn(ZSObject* const* argv, int, ZSObject*) {
    subr_throw(argv[0], argv[1]);
}

static ZSObject* subr_unwind_protect(ZSObject* const*, int, ZSObject* args) {
    ZSLocal<ZSObject> a(args);
    // progn takes a list of forms, so the single protected form is wrapped: (unwind-protect (f)
    // (g) (h)) gives the body ((f)) and the unwind forms ((g) (h)).
    ZSObject* body = ZSCons::cons(car_of(args), nullptr);
    return ZSLTag::protectTagUnwind(body, nullptr, cdr_of(args));
}

static ZSObject* subr_condition_case(ZSObject* const*, int, ZSObject* args) {
    ZSLocal<ZSObject> a(args);
    ZSObject* rest = cdr_of(args);
    ZSObject* body = ZSCons::cons(car_of(rest), nullptr);
    // The variable is passed unevaluated. (condition-case e (f) (error (g))) gives the symbol e,
    // the body ((f)) and the handlers ((error (g))).
    return ZSLTag::protectSymbolHandlers(body, car_of(args), cdr_of(rest));
}

static ZSObject* subr_signal_fn(ZSObject* const* argv, int, ZSObject*) {
    subr_signal(argv[0], argv[1]);
}

static const zs_subdef tag_subroutines[] = {
    {nullptr, "catch", subr_catch, 1, -2},
    {nullptr, "throw", subr_throw_fn, 2, 2},
    {nullptr, "unwind-protect", subr_unwind_protect, 1, -2},
    {nullptr, "condition-case", subr_condition_case, 2, -2},
    {&zsl_signal_symbol, "signal", subr_signal_fn, 2, 2},
    {nullptr, nullptr, nullptr, 0, 0},
};

static ZSObject* list_of(ZSObject* a, ZSObject* b = nullptr) {
    ZSLocal<ZSObject> pa(a);
    ZSLocal<ZSObject> rest(b ? ZSCons::cons(b, nullptr) : nullptr);
    return ZSCons::cons(a, rest);
}

void ZSLTag::initialize() {
    // A second run would save mark_tags as its own previous hook, and marking would then recurse
    // without end.
    if (zsl_error_conditions_symbol) return;
    ZSLSubroutine::registerSubroutines(tag_subroutines);
    zsl_error_conditions_symbol = intern_c_string("error-conditions");
    zsl_error_symbol = intern_c_string("error");
    zsl_eof_symbol = intern_c_string("eof");
    zsl_no_catch_symbol = intern_c_string("no-catch");
    zsl_signal_symbol = intern_c_string("signal");
    ZSSymbol* ec = zsl_error_conditions_symbol;
    zsl_error_symbol->put(ec, list_of(zsl_error_symbol));
    // The list names the condition and its parents, so a clause for error takes no-catch and
    // signal as well.
    zsl_no_catch_symbol->put(ec, list_of(zsl_no_catch_symbol, zsl_error_symbol));
    zsl_signal_symbol->put(ec, list_of(zsl_signal_symbol, zsl_error_symbol));
    // eof does not list error: a clause must name eof or be t to take it.
    zsl_eof_symbol->put(ec, list_of(zsl_eof_symbol));
    // The earlier hook is saved before it is replaced, so that mark_tags can go on to call it.
    previous_roots_hook = zsgc_hooks.roots;
    zsgc_hooks.roots = mark_tags;
}

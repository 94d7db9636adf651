/*
 * Lowers blocks, loops, conditionals and jumps to C. While a tree is elaborated, nodes add
 * statements and temporaries to the block in current_compound, so code that lowers into another
 * block switches that variable first and restores it afterwards. Values that leave a block, a loop
 * or a conditional expression travel through temporaries, because the C statements written for
 * them have no value. Compiling then writes the text with klc_emit, using indent_level for layout
 * and klc_nested_functions to refuse jumps that would cross a C function. Elaboration must come
 * first, since it sets the result variables, jump targets and continue labels that compiling
 * reads.
 */
#include "compiler/tree/statements.h"

#include "compiler/tree/construction.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/methods.h"
#include "compiler/tree/operators.h"
#include "compiler/tree/overloads.h"
#include "compiler/tree/tuples.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCCompound);
ZS_DEFINE_CLASS(KLCLabel);
ZS_DEFINE_CLASS(KLCLoop);
ZS_DEFINE_CLASS(KLCITE);
ZS_DEFINE_CLASS(KLCCondExpr);
ZS_DEFINE_CLASS(KLCBreak);
ZS_DEFINE_CLASS(KLCContinue);

static KLCTop* node_at(ZSVector* v, int i) { return static_cast<KLCTop*>(v->_elementAtIndex(i)); }

namespace {
// Stays null until a variable is first noted, which is why klc_address_taken tests it before
// searching.
ZSVector* address_taken = nullptr;
} // namespace

// Variables are compared by identity, so a second note of the same one adds nothing, while equal
// names in different blocks stay separate entries.
void klc_note_address_taken(KLCTop* variable) {
    ZSVector* taken = vnk_locked(address_taken, ZSVector::vector);
    if (variable && taken->_indexOfElementIdenticalTo(variable) < 0) taken->addElement(variable);
}

// compileDeclarations asks this to leave volatile off a variable whose address was taken, even
// when the function has a catch.
bool klc_address_taken(KLCTop* variable) {
    return address_taken && address_taken->_indexOfElementIdenticalTo(variable) >= 0;
}

void klc_forget_address_taken() { vnk_forget(address_taken); }

// Null when current_compound is unset or is no block; the jumps test for that before they use the
// answer.
KLCCompound* klc_current_block() { return zs_cast<KLCCompound>(current_compound); }

// Null for a block nested in another block, so a non-null answer marks the outermost block of a
// method.
KLCCustomMethod* klc_container_method(KLCTop* container) {
    return zs_cast<KLCCustomMethod>(container);
}

// --- KLCCompound -------------------------------------------------------------------

KLCCompound* KLCCompound::compoundWithContainer(KLCTop* container) {
    return gcAlloc<KLCCompound>()->initWithContainer(container);
}

KLCCompound* KLCCompound::initWithContainer(KLCTop* container) {
    init();
    container_.set(this, container);
    stats_.set(this, ZSVector::vector());
    return this;
}

KLCCompound* KLCCompound::containerBlock() const { return zs_cast<KLCCompound>(container_.get()); }

// What is stored is the node that precompile returns, which may be another one than was passed; a
// null answer drops the statement.
void KLCCompound::addStatement(KLCTop* node) {
    if (KLCTop* p = node->precompile()) {
        zs_barrier(stats_, p);
        stats_->addElement(p);
    }
}

// A repeated name is reported and the first variable stays in place. The dictionary serves
// lookups, while vars_order_ keeps the order of declaration for the C output.
void KLCCompound::addVariable(KLCTop* variable) {
    KLCVariable* v = variable->asVariable();
    ZSString* name = v->variableName();
    // Both containers are made together, so code that finds vars_ set may use vars_order_ without
    // a test.
    if (!vars_) {
        vars_.set(this, ZSDictionary::dictionary());
        vars_order_.set(this, ZSVector::vector());
    }
    if (KLCTop* previous = static_cast<KLCTop*>(vars_->objectForKey(name))) {
        error_at(variable, "redeclaration of variable `%@'", name);
        note_at(previous, "previous declaration was here");
        return;
    }
    zs_barrier(vars_, variable);
    vars_->setObject(variable, name);
    zs_barrier(vars_order_, variable);
    vars_order_->addElement(variable);
    // The type's C declarations stand ahead of the function.
    if (KLCType* t = variable->type()) t->precompile();
}

// Searches from the inside out, so an inner variable hides an outer one of the same name; the
// method is asked last, after its outermost block.
KLCTop* KLCCompound::searchVariableNamed(ZSString* name) {
    if (vars_)
        if (KLCTop* v = static_cast<KLCTop*>(vars_->objectForKey(name))) return v;
    if (KLCCompound* outer = containerBlock()) return outer->searchVariableNamed(name);
    if (KLCCustomMethod* method = klc_container_method(container_)) {
        return method->searchVariableNamed(name);
    }
    return nullptr;
}

// Reuses a free temporary only if its type is the identical type object. The one chosen moves to
// temp_use_, so a second request before releaseTemporaryVariables gets a different variable.
KLCTop* KLCCompound::temporaryWithType(KLCType* type) {
    KLCTop* found = nullptr;
    for (int i = 0; temp_free_ && i < temp_free_->length(); ++i)
        if (node_at(temp_free_, i)->type() == type) {
            found = node_at(temp_free_, i);
            temp_free_->_removeElementAtIndex(i);
            break;
        }
    if (!found) {
        found = KLCLocalVar::temporaryLocalWithType(type);
        add_variable_to_compound(found);
    }
    if (!temp_use_) temp_use_.set(this, ZSVector::vector());
    zs_barrier(temp_use_, found);
    temp_use_->addElement(found);
    return found;
}

// Afterwards any temporary handed out so far may be given out again and overwritten. Call this
// only when no pending expression still reads one, or take that one out with retainTemporary
// first.
void KLCCompound::releaseTemporaryVariables() {
    if (!temp_use_) return;
    if (!temp_free_) temp_free_.set(this, ZSVector::vector());
    for (int i = 0; i < temp_use_->length(); ++i) {
        zs_barrier(temp_free_, temp_use_->_elementAtIndex(i));
        temp_free_->addElement(temp_use_->_elementAtIndex(i));
    }
    temp_use_.set(this, ZSVector::vector());
}

// Once out of both lists the variable is never handed out again, yet its declaration remains in
// vars_order_. The i-- makes the loop look again at the index into which the next element has
// moved.
void KLCCompound::retainTemporary(KLCTop* variable) {
    ZSVector* lists[2] = {temp_use_, temp_free_};
    for (ZSVector* list : lists)
        for (int i = 0; list && i < list->length(); ++i)
            if (list->_elementAtIndex(i) == variable) list->_removeElementAtIndex(i--);
}

// Passes the value outward, block by block, until a KLCLoop takes it as its result. Outside any
// loop the method receives it, and with neither there is an error.
void KLCCompound::setBreakValue(KLCTop* value) {
    if (KLCCompound* outer = containerBlock())
        outer->setBreakValue(value);
    else if (KLCCustomMethod* method = klc_container_method(container_))
        method->setBreakValue(value);
    else
        ::error("break not in loop");
}

KLCLoop* KLCCompound::loopForContinue(int count) {
    if (KLCCompound* outer = containerBlock()) return outer->loopForContinue(count);
    ::error("continue not within loop");
    return nullptr;
}

// The first value decides the kind of result. If it is void, result_ becomes void_expression and
// later values are ignored: a plain break followed by a break with 3 stores nothing. Otherwise a
// temporary of the first value's type is made, and this and each later value are assigned to it.
void KLCCompound::assignResult(KLCTop* value) {
    if (!value) VNK_CONSISTENCY_FAILURE();
    KLCType* type = value->type();
    if (!result_ && type == basic_types[KLC_VOID]) {
        result_.set(this, void_expression);
        return;
    }
    if (result_ == void_expression) return;
    if (!result_) {
        // Declared in the enclosing block, so that it outlives this one.
        KLCCompound* outer = containerBlock();
        // The switch ends with this scope, so only the temporary goes outward; the assignment
        // below is made with the block that was current on entry.
        KLCSaved<KLCTop*> current(current_compound, outer ? outer : this);
        result_.set(this, temporary_for_type(type, true));
    }
    add_typed_assignment(result_, value);
}

// A block has the type of its value. One without a value gets void_expression, with a warning, so
// that resolution can go on.
ZSCons* KLCCompound::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                         const int* path, int index) {
    if (!type_) {
        if (!value_) {
            warning_at(this, "compound without value");
            setValue(void_expression);
        }
        setType(value_->type());
    }
    return KLCExpr::resolveWithExpected(expected, cast, context, path, index);
}

// Copies the value into result_ with this block current, after the statements it already has. An
// enclosing expression then reads result_ once the block has been written.
KLCTop* KLCCompound::elaborate() {
    if (value_) {
        KLCSaved<KLCTop*> current(current_compound, this);
        assignResult(value_);
    }
    return this;
}

void KLCCompound::compileDeclarations() {
    KLCCustomMethod* method = klc_container_method(container_);
    KLCTop* returned = method ? method->returnValue() : nullptr;
    for (int i = 0; vars_order_ && i < vars_order_->length(); ++i) {
        KLCTop* v = node_at(vars_order_, i);
        klc_emit("%@", nl());
        // Locals of a function with a catch keep what the body stored in
        // them when a throw returns through setjmp.
        if (encloses_catch && !klc_address_taken(v)) klc_emit("volatile ");
        v->outputDeclaration(c_output);
        // The return value starts as 0: a body may end without return.
        KLCLocalVar* local = zs_cast<KLCLocalVar>(v);
        bool zeroed = local && local->startsZero();
        // The return value may be a tuple, so its parts are compared one by one: for a returned
        // (a, b) the locals a and b both start as 0.
        if (returned)
            klc_each_flat_element(returned, [v, &zeroed](KLCTop* part) {
                if (part == v) zeroed = true;
            });
        klc_emit(zeroed ? " = 0;" : ";");
    }
}

// Stops at the first error, including one raised by a statement just written, since the output is
// then of no use.
void KLCCompound::compileStatements() {
    KLCCustomMethod* method = klc_container_method(container_);
    // True when compile will write a return after the last statement of this block.
    bool returns = method && method == compiling_method && method->returnValue();
    int n = stats_->length();
    for (int i = 0; i < n; ++i) {
        if (error_count) break;
        KLCTop* s = node_at(stats_, i);
        // C wants a statement after a label. A label that comes last, with no return behind it,
        // therefore gets an empty one.
        if (KLCLabel* label = zs_cast<KLCLabel>(s)) label->ends_block = i == n - 1 && !returns;
        s->compileStatement();
    }
}

// The order matters: declarations come first, then the extension pointers, then a condition tested
// ahead of the body, the statements, and a condition tested at the end. Only the outermost block
// of the method being compiled adds the return.
void KLCCompound::compile() {
    klc_emit("%@{", nl());
    ++indent_level;
    compileDeclarations();
    KLCCustomMethod* method = klc_container_method(container_);
    if (method) method->compileExtensionPointerDefinitions();
    compileCondition(false);
    compileStatements();
    compileCondition(true);
    if (method && method == compiling_method) {
        if (KLCTop* returned = method->returnValue()) {
            // The out-arguments must be filled before the return statement, as nothing after it
            // would run.
            if (returned->tupleElements()) method->assignOutArgsFrom(returned);
            klc_emit("%@return %@;", nlPlain(), returned->result());
        } else if (method->returnType()->tupleSingleElement() != basic_types[KLC_VOID]) {
            ::error("return value never assigned in method returning non-void");
        }
    }
    --indent_level;
    klc_emit("%@}", nlPlain());
}

// Writes a body that returns value_ directly and not through result_. A void or absent value gives
// return 0, so the C function still returns something on this path.
void KLCCompound::compileReturningValue() {
    klc_emit("%@{", nl());
    ++indent_level;
    compileDeclarations();
    compileStatements();
    KLCTop* v = value_ ? value_.get() : nullptr;
    if (v && v->type() && v->type() != basic_types[KLC_VOID])
        klc_emit("%@return %@;", nl(), v->result());
    else
        klc_emit("%@return 0;", nl());
    --indent_level;
    klc_emit("%@}", nlPlain());
}

// Valid only after assignResult has run, through elaborate or a break; before that there is no
// variable to name.
ZSObject* KLCCompound::result() {
    if (!result_) VNK_CONSISTENCY_FAILURE();
    return result_->result();
}

void KLCCompound::compileAssignmentToTuple(KLCTop* tuple) {
    if (!value_) {
        error_at(this, "compound has no value");
        return;
    }
    value_->compileAssignmentToTuple(tuple);
}

ZSString* KLCCompound::exprName() { return ZSString::stringWithCString("compound"); }

// A node held only by one of these fields survives a collection because it is marked here, so a
// new reference field needs its own line.
void KLCCompound::gcReference() {
    value_.mark();
    result_.mark();
    container_.mark();
    stats_.mark();
    vars_.mark();
    vars_order_.mark();
    temp_free_.mark();
    temp_use_.mark();
    Super::gcReference();
}

// --- Labels --------------------------------------------------------------------------

KLCLabel* KLCLabel::label() { return gcAlloc<KLCLabel>()->init(); }

KLCLabel* KLCLabel::init() {
    KLCExpr::initWithType(basic_types[KLC_VOID]);
    // The counter gives each label its own number. labelName and compile must keep the same
    // pattern, as a goto written with _label_7 has to find _label_7.
    num = label_counter++;
    return this;
}

ZSString* KLCLabel::labelName() { return vnk_format("_label_%d", num); }

void KLCLabel::compile() { klc_emit("%@_label_%d:%s", nl(), num, ends_block ? " ;" : ""); }

// --- Loops ---------------------------------------------------------------------------

KLCLoop* KLCLoop::loopWithContainer(KLCTop* container) {
    KLCLoop* loop = gcAlloc<KLCLoop>();
    loop->initWithContainer(container);
    return loop;
}

// Builds a small block that means "if not condition, break" and keeps it apart from the loop's
// statements. For a condition i < 3 it holds if (!(i < 3)) break;, which compileCondition places
// at the start or the end of the body. With a null condition only a jump ends the loop.
void KLCLoop::setCondition(KLCTop* condition, bool atEnd) {
    post_not_pre = atEnd ? 1 : 0;
    if (!condition) return;
    KLCCompound* block = compoundWithContainer(this);
    condition_.set(this, block);
    // Whatever the test needs, temporaries included, lands in the condition's own block and so is
    // evaluated anew on each pass.
    KLCSaved<KLCTop*> current(current_compound, block);
    ZSLocal<KLCTop> test(make_unary_operator_invocation(operator_names[KLC_OP_LNOT], condition));
    resolve_expression_type(test, klc_list(basic_types[KLC_BOOLEAN]), nullptr,
                            klc_meta(current_meta));
    ZSLocal<KLCITE> ite(KLCITE::iteWithCondition(test));
    // The test leaves this loop only, not the blocks around it.
    KLCBreak* jump = KLCBreak::jumpStatement();
    // The two ends of the walk that klc_compile_exits makes when the jump is written: it starts at
    // the condition's block and stops before this loop.
    jump->from_.set(jump, block);
    jump->enclosing_loop_.set(jump, this);
    ite->setThen(jump);
    add_statement(ite->elaborate());
}

// Made on first request, so a loop without a continue gets no label in its C code.
KLCLabel* KLCLoop::continueLabel() {
    if (!continue_label_) continue_label_.set(this, KLCLabel::label());
    return continue_label_;
}

void KLCLoop::setBreakValue(KLCTop* value) { assignResult(value); }

// The count says how many loops to skip: 0 means this loop, 1 the next one outward. Asking for the
// label here makes it exist by the time startLoopEnd looks for it.
KLCLoop* KLCLoop::loopForContinue(int count) {
    if (count > 0) {
        if (KLCCompound* outer = containerBlock()) return outer->loopForContinue(count - 1);
        ::error("continue not within loop");
        return nullptr;
    }
    continueLabel();
    return this;
}

// KLCCompound::compile calls this twice, with false before the statements and true after them;
// exactly one of the calls matches post_not_pre and writes the test.
void KLCLoop::compileCondition(bool epilogue) {
    if (condition_ && epilogue == bool(post_not_pre)) condition_->compile();
}

// Call this after the body has been lowered. A continue elaborated later would create a label that
// is never placed, and its goto would have no target.
void KLCLoop::startLoopEnd() {
    if (continue_label_) add_statement(continue_label_);
}

KLCTop* KLCLoop::elaborate() {
    KLCCompound::elaborate();
    // A loop tested at the start may end without reaching a break that stores a value, so the
    // result is given a default. By now current_compound is the caller's block again, not the
    // loop.
    if (!post_not_pre && result_ && result_ != void_expression)
        add_typed_assignment(result_, default_value_for_type(result_->type()));
    return this;
}

void KLCLoop::compile() {
    // Must be recorded before the body is written, because klc_check_jump compares the depth at
    // each jump with it.
    function_depth = klc_nested_functions;
    klc_emit("%@for (;;) ", nl());
    KLCCompound::compile();
}

void KLCLoop::gcReference() {
    condition_.mark();
    continue_label_.mark();
    Super::gcReference();
}

// --- If-then-else ----------------------------------------------------------------------

KLCITE* KLCITE::iteWithCondition(KLCTop* condition) {
    KLCITE* ite = gcAlloc<KLCITE>();
    ite->initWithType(basic_types[KLC_VOID]);
    ite->getLocationFrom(condition);
    ite->setIf(condition);
    return ite;
}

// addStatement calls this before it stores the node, so statements that lowering the condition
// adds to that block stand ahead of the if. The saved line makes them carry the line of this node.
KLCTop* KLCITE::precompile() {
    {
        KLCSaved<int> line(current_line, line_number);
        setIf(ip_->elaborate());
    }
    setIf(ip_->precompile());
    if (tp_) setThen(tp_->precompile());
    if (ep_) setElse(ep_->precompile());
    return this;
}

// The condition's own statements are written first, as only an expression fits inside the
// parentheses. A missing then part still needs an empty statement for C.
void KLCITE::compile() {
    ip_->compile();
    klc_emit("%@if (%@)", nl(), ip_->result());
    ++indent_level;
    if (tp_)
        tp_->compileStatement();
    else
        klc_emit("%@;", nl());
    --indent_level;
    if (ep_) {
        klc_emit("%@else", ep_->nl());
        ++indent_level;
        ep_->compileStatement();
        --indent_level;
    }
}

void KLCITE::gcReference() {
    ip_.mark();
    tp_.mark();
    ep_.mark();
    Super::gcReference();
}

// --- Conditional expressions ---------------------------------------------------------------

KLCCondExpr* KLCCondExpr::iteWithCondition(KLCTop* condition, KLCTop* thenPart, KLCTop* elsePart) {
    KLCCondExpr* c = gcAlloc<KLCCondExpr>();
    c->init();
    c->getLocationFrom(condition);
    c->setIf(condition);
    c->setThen(thenPart);
    c->setElse(elsePart);
    return c;
}

// Each part may be replaced by the node that the function returns, so the answer is stored back;
// absent parts are skipped.
template <class F> static void map_parts(KLCCondExpr* c, F f) {
    if (c->ip_) c->setIf(f(c->ip_.get()));
    if (c->tp_) c->setThen(f(c->tp_.get()));
    if (c->ep_) c->setElse(f(c->ep_.get()));
}

KLCTop* KLCCondExpr::resolveInContext(KLCMeta* meta) {
    map_parts(this, [meta](KLCTop* p) { return p->resolveInContext(meta); });
    return this;
}

KLCTop* KLCCondExpr::oldsEliminated() {
    map_parts(this, [](KLCTop* p) { return p->oldsEliminated(); });
    return this;
}

KLCTop* KLCCondExpr::conditionCopyFor(KLCMethod* method) {
    map_parts(this, [method](KLCTop* p) { return p->conditionCopyFor(method); });
    return this;
}

// Works in two passes. The first collects the candidate types of both branches and reduces them to
// the common ones; if one fully defined type is left, the second pass resolves both branches again
// with just that type. For example, candidates (A B) and (B) that reduce to (B) make both branches
// B.
ZSCons* KLCCondExpr::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                         const int* path, int index) {
    if (type_) return KLCExpr::resolveWithExpected(expected, cast, context, path, index);
    // This method can run more than once before type_ is set, and the condition needs resolving
    // only the first time.
    if (!ip_->type())
        resolve_expression_type(ip_, klc_list(basic_types[KLC_BOOLEAN]), nullptr, context);
    ZSLocal<ZSCons> t(tp_->resolveWithExpected(expected, cast, context, path, index));
    ZSLocal<ZSCons> r(t.get());
    if (ep_) {
        ZSLocal<ZSCons> f(ep_->resolveWithExpected(expected, cast, context, path, index));
        r = common_types(t, f, expected);
    }
    if (r && !r->cdr.get() && static_cast<KLCType*>(r->car.get())->isFullyDefinedType()) {
        KLCType* chosen = static_cast<KLCType*>(r->car.get());
        setType(chosen->typeAt(index, path));
        ZSLocal<ZSCons> t2(tp_->resolveWithExpected(r, nullptr, context, path, index));
        if (!ep_) return r;
        ZSLocal<ZSCons> f2(ep_->resolveWithExpected(r, nullptr, context, path, index));
        return common_types(t2, f2, expected);
    }
    // Still ambiguous: type_ stays unset, so a later call with a narrower expected list goes
    // through the branches again.
    if (r) return r;
    // The branches share no type, so the expression counts as void and each branch still without a
    // type is resolved on its own. The answer is null if void does not suit what was expected.
    setType(basic_types[KLC_VOID]);
    ZSLocal<ZSCons> answer;
    if (expected) {
        KLCType* best =
            best_matching_type(basic_types[KLC_VOID], expected, context, path, index, true);
        if (best) answer = klc_list(best);
    } else {
        answer = klc_list(basic_types[KLC_VOID]);
    }
    if (!tp_->type()) resolve_expression_type(tp_, nullptr, nullptr, context);
    if (ep_ && !ep_->type()) resolve_expression_type(ep_, nullptr, nullptr, context);
    return answer;
}

// Turns the expression into an if statement whose branches store into one temporary, and returns
// that temporary. So c ? 1 : 2 becomes if (c) { t = 1; } else { t = 2; }, and the surrounding
// expression reads t.
KLCTop* KLCCondExpr::elaborate() {
    KLCSaved<int> line(current_line, line_number);
    // Untyped after a reported failure of its resolution: lowering goes on.
    if (!type_) return shared_error_expression;
    KLCCompound* entry = klc_current_block();
    // The condition is passed on unlowered; KLCITE::precompile elaborates it.
    ZSLocal<KLCITE> ite(KLCITE::iteWithCondition(ip_));
    ZSLocal<KLCTop> temporary;
    if (type_ != basic_types[KLC_VOID]) temporary = temporary_for_type(type_, true);
    if (tp_) {
        current_line = tp_->line();
        KLCCompound* block = KLCCompound::compoundWithContainer(entry);
        ite->setThen(block);
        // Holds for this branch only. Without it the branch's statements would land in the entry
        // block and run whatever the condition says.
        KLCSaved<KLCTop*> current(current_compound, block);
        KLCTop* v = append_lowered(tp_->elaborate());
        if (temporary) {
            add_typed_assignment(temporary, v);
            block->setValue(temporary);
        }
    }
    if (ep_ || temporary) {
        if (ep_) current_line = ep_->line();
        KLCCompound* block = KLCCompound::compoundWithContainer(entry);
        ite->setElse(block);
        KLCSaved<KLCTop*> current(current_compound, block);
        if (ep_) {
            block->getLocationFrom(ep_);
            KLCTop* v = append_lowered(ep_->elaborate());
            if (temporary) {
                add_typed_assignment(temporary, v);
                block->setValue(temporary);
            }
        } else {
            // With no else part the temporary would be unset when the condition is false, so it
            // gets the default of the then part's type.
            add_typed_assignment(temporary, default_value_for_type(tp_->type()));
        }
    }
    add_statement(ite);
    return temporary ? temporary.get() : static_cast<KLCTop*>(void_expression);
}

void KLCCondExpr::gcReference() {
    ip_.mark();
    tp_.mark();
    ep_.mark();
    possible_types_.mark();
    Super::gcReference();
}

// --- Jumps -------------------------------------------------------------------------------

int klc_nested_functions = 0;

// A C break or goto cannot leave its function. A loop written at depth 0 with a jump at depth 1 is
// refused, while a loop that itself stands at depth 1 allows it. Without a loop the depth to
// compare with is 0.
bool klc_check_jump(KLCTop* jump, KLCLoop* to, const char* what) {
    if (klc_nested_functions > (to ? to->function_depth : 0)) {
        error_at(jump, "`%s' cannot leave a handler or an unwind protection", what);
        return false;
    }
    return true;
}

// Writes the exits of the blocks being left, innermost first, without that of the target; a null
// target means all blocks outward. When it returns true a brace is open, and the caller must write
// the jump and then call klc_close_exits.
bool klc_compile_exits(KLCTop* jump, KLCCompound* from, KLCTop* to) {
    bool any = false;
    for (KLCCompound* b = from; b && b != to && !any; b = b->containerBlock())
        any = b->hasExit();
    if (!any) return false;
    // One C statement, wherever the jump stands.
    klc_emit("%@{", jump->nl());
    ++indent_level;
    for (KLCCompound* b = from; b && b != to; b = b->containerBlock())
        b->compileExit();
    return true;
}

void klc_close_exits(KLCTop* jump, bool opened) {
    if (!opened) return;
    --indent_level;
    klc_emit("%@}", jump->nl());
}

KLCBreak* KLCBreak::jumpStatement() { return jumpStatementWithValue(void_expression); }

// Pass void_expression when there is no value, never null: elaborate, compile and result use
// value_ without a test.
KLCBreak* KLCBreak::jumpStatementWithValue(KLCTop* value) {
    KLCBreak* b = gcAlloc<KLCBreak>();
    b->init();
    b->value_.set(b, value);
    return b;
}

ZSCons* KLCBreak::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                      const int* path, int index) {
    return resolve_like(this, value_, expected, cast, context, path, index);
}

KLCTop* KLCBreak::elaborate() {
    KLCTop* lowered = value_->elaborate();
    // A block carried by the break stands ahead of it: the break stores its
    // value before it jumps, and written by the break the block would run
    // after that store (or, under a cast, once more).
    if (block_written_by(lowered)) lowered = append_lowered(lowered);
    value_.set(this, lowered);
    KLCCompound* block = klc_current_block();
    from_.set(this, block);
    if (block) block->setBreakValue(value_->value());
    // The loop it leaves, for the blocks it leaves on the way.
    KLCCompound* b = block;
    // Ends as null when no loop encloses the break.
    while (b && !zs_cast<KLCLoop>(b))
        b = b->containerBlock();
    enclosing_loop_.set(this, static_cast<KLCLoop*>(b));
    return this;
}

KLCTop* KLCBreak::precompile() {
    value_.set(this, value_->precompile());
    return KLCExpr::precompile();
}

// Checked as the C is written: only then is every handler and protection
// known as the C function it becomes.
void KLCBreak::compile() {
    // The code of the value comes before the exits and the jump. If the check fails, the error is
    // reported and no jump is written.
    value_->compile();
    if (!klc_check_jump(this, enclosing_loop_, jumpName())) return;
    bool opened = klc_compile_exits(this, from_, enclosing_loop_);
    compileJump();
    klc_close_exits(this, opened);
}

// A plain C break is enough here, since elaborate picks the nearest loop and each KLCLoop is
// written as a C for.
void KLCBreak::compileJump() { klc_emit("%@break;", nl()); }

ZSObject* KLCBreak::result() { return value_->result(); }

void KLCBreak::gcReference() {
    value_.mark();
    enclosing_loop_.mark();
    from_.mark();
    Super::gcReference();
}

KLCContinue* KLCContinue::jumpStatement() {
    KLCContinue* c = gcAlloc<KLCContinue>();
    c->init();
    c->value_.set(c, void_expression);
    return c;
}

// The search for the loop also creates its continue label. When a block exists but no loop does,
// loopForContinue has already reported the error, so only the case without a block is reported
// here.
KLCTop* KLCContinue::elaborate() {
    value_.set(this, value_->elaborate());
    KLCCompound* block = klc_current_block();
    from_.set(this, block);
    KLCLoop* loop = block ? block->loopForContinue(0) : nullptr;
    enclosing_loop_.set(this, loop);
    if (!loop) {
        if (!block) ::error("continue not within loop");
        return shared_error_expression;
    }
    return this;
}

// A C continue in for (;;) would go straight back to the top and skip a condition tested at the
// end; the label among the loop's statements stands ahead of that test.
void KLCContinue::compileJump() {
    klc_emit("%@goto %@;", nl(), enclosing_loop_->continueLabel()->labelName());
}

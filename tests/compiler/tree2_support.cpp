/*
 * Builds method bodies in memory, has them written as C, and compiles and runs that C with gcc. A
 * Body sets the current method, class and block, which are globals; statements are then elaborated
 * into whatever block is current, and finish() closes the blocks and adds the closing code. Since
 * the constructor takes over these globals and the destructor clears the method and the block, one
 * Body must end before the next begins. Dispatch separately collects the C text of selectors and
 * class records, which a test puts into the fixture for run_c().
 */
#include "tree2_support.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/ZSNumber.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/utilities.h"

namespace tree2 {

// A single part with a null type gives a method without arguments, whose selector is the bare
// name. Otherwise the arguments are named by position: {{"sum", int}} makes a0, which bodies look
// up with arg(m, "a0"). Numbers start at 2 because the C function takes the receiver and the
// selector first.
KLCCustomMethod* custom(KLCExtension* ext,
                        std::initializer_list<std::pair<const char*, KLCType*>> parts,
                        KLCType* result) {
    ZSCons* head = nullptr;
    ZSCons* tail = nullptr;
    ZSProtectVars keep(reinterpret_cast<ZSObject**>(&head), 1);
    KLCCustomMethod* m;
    if (parts.size() == 1 && !parts.begin()->second) {
        m = KLCCustomMethod::methodWithExtension(ext, U(parts.begin()->first), result);
    } else {
        int i = 0;
        for (auto& [part, type] : parts) {
            KLCArgument* a = KLCArgument::variableWithName(vnk_format("a%d", i), type, 2 + i);
            // Each cell is (part . (argument)), with the argument in a list of its own; send()
            // puts the argument straight into the cdr.
            zs_append_cell(head, tail, ZSCons::cons(U(part), ZSCons::cons(a, nullptr)));
            ++i;
        }
        m = KLCCustomMethod::methodWithExtension(ext, head, result);
    }
    ext->addMethod(m);
    m->setDefined(true);
    return m;
}

KLCTop* arg(KLCMethod* m, const char* name) { return m->argumentNamed(U(name)); }

// --- Bodies ----------------------------------------------------------------------

KLCCompound* push_block() {
    // An inner block hangs on the current one, the outermost on the method itself, so
    // current_method must be set before the first block is opened.
    KLCTop* container = current_compound ? current_compound : current_method;
    KLCCompound* block = KLCCompound::compoundWithContainer(container);
    // Only an outermost block can become the method's body, and only the first one does; finish()
    // later recognises the body by this pointer.
    if (!current_compound)
        if (KLCCustomMethod* m = dynamic_cast<KLCCustomMethod*>(current_method))
            if (!m->body()) m->setBody(block);
    current_compound = block;
    return block;
}

// Needs an open block, as the cast is unchecked. After the outermost block current_compound goes
// back to null, which push_block() takes to mean that no block is open.
void pop_block() {
    KLCTop* container = static_cast<KLCCompound*>(current_compound)->container();
    current_compound = klc_container_method(container) ? nullptr : container;
}

Body::Body(KLCCustomMethod* method, std::vector<const char*> names) : method_(method) {
    savedMeta_ = current_meta;
    savedExtension_ = current_extension;
    current_extension = method->extension()->structure();
    current_meta = current_extension->meta();
    current_method = method;
    // Numbering goes on after the arguments: in a method whose a0 has number 2, the return names q
    // and r become arguments 3 and 4.
    argument_counter = method->arguments()->length();
    if (!names.empty()) {
        ZSLocal<ZSVector> v(ZSVector::vector());
        for (const char* n : names)
            v->addElement(n ? U(n) : nullptr);
        method->setReturnVariables(v);
    } else if (!method->returnVariables()) {
        method->setReturnVariables(nullptr);
    }
    push_block();
    KLCType* rt = method->returnType();
    // A method with a result needs its return value before any statement or contract code can
    // refer to it. Named return values serve as that value themselves. Without names, makeReturn()
    // is called for its side effect of creating the temporary; the assignment it answers is not
    // added to the body.
    if (rt->tupleSingleElement() != basic_types[KLC_VOID]) {
        if (method->returnVariables())
            method->setReturnValue(method->returnVariables());
        else
            makeReturn(0, default_value_for_type(rt));
    }
    emit_contract_prologue(method);
}

// finish() still works on the current method and block, so it has to run before the globals are
// restored or cleared.
Body::~Body() {
    if (!finished_) finish();
    current_meta = savedMeta_;
    current_extension = savedExtension_;
    current_method = nullptr;
    current_compound = nullptr;
}

// The value of the latest statement becomes the value of the block, which is how a loop body
// ending in the statement i yields i. A statement that elaborates to null leaves the earlier value
// in place.
KLCTop* Body::stmt(KLCTop* expr) {
    KLCTop* v = elaborate_statement(expr);
    if (KLCCompound* b = klc_current_block()) {
        if (v) b->setValue(v);
        b->releaseTemporaryVariables();
    }
    return v;
}

// Kind 0 only sets the result, any other kind also returns. In a void method there is nothing to
// assign, so kind 0 hands the value back as a plain statement.
KLCTop* Body::makeReturn(int kind, KLCTop* value) {
    KLCCustomMethod* m = method_;
    if (m->returnType()->tupleSingleElement() == basic_types[KLC_VOID]) {
        if (kind == 0) return value;
        m->setHaveReturnStatement();
        return KLCReturn::returnWithLhs(void_expression, value);
    }
    KLCTop* rv = m->returnValue();
    if (!rv) {
        rv = temporary_for_type(m->returnType(), true);
        // A return without a value still has to leave something defined in the result, so the new
        // temporary first gets the default of its type.
        if (value == void_expression)
            add_typed_assignment(rv, default_value_for_type(m->returnType()));
        m->setReturnValue(rv);
        rv = m->returnValue();
    }
    if (kind == 0) return KLCAssignment::assignmentWithLhs(rv, value);
    m->setHaveReturnStatement();
    return KLCReturn::returnWithLhs(rv, value);
}

KLCTop* Body::ret(KLCTop* value) { return stmt(makeReturn(1, value)); }
KLCTop* Body::set(KLCTop* value) { return stmt(makeReturn(0, value)); }

// The variable joins the block before its assignment is elaborated. Without init it gets the
// default of its type, so the tests' counters and sums start at 0.
KLCTop* Body::local(const char* name, KLCType* type, KLCTop* init) {
    KLCLocalVar* v = KLCLocalVar::localWithName(U(name), type);
    add_variable_to_compound(v);
    stmt(KLCAssignment::assignmentWithLhs(v, init ? init : default_value_for_type(type)));
    return v;
}

// The flag is set first so that the destructor does not finish the body a second time. Blocks
// still open inside the body are closed, but the body itself stays current until the closing code
// is in it.
void Body::finish() {
    finished_ = true;
    while (current_compound && klc_current_block() != method_->body())
        pop_block();
    // The call that records a return also answers the statement to be placed here. It is added
    // only if some return was made, and ahead of the contract epilogue.
    if (method_->haveReturnStatement()) add_statement(method_->setHaveReturnStatement());
    emit_contract_epilogue(method_);
    pop_block();
    if (compile_ && !error_count) method_->compile();
}

// --- Expressions -----------------------------------------------------------------------

KLCTop* num(int value, int kind) {
    return KLCNumberCST::numberWithValue(ZSNumber::numberWithInt(value), basic(kind));
}

KLCTop* dbl(double value) {
    return KLCNumberCST::numberWithValue(ZSNumber::numberWithDouble(value), basic(KLC_DOUBLE));
}

KLCTop* ref(KLCTop* variable) { return KLCVarRef::referenceToVariable(variable); }

KLCTop* send(KLCTop* receiver, std::initializer_list<std::pair<const char*, KLCTop*>> parts) {
    ZSCons* head = nullptr;
    ZSCons* tail = nullptr;
    ZSProtectVars keep(reinterpret_cast<ZSObject**>(&head), 1);
    for (auto& [part, a] : parts)
        zs_append_cell(head, tail, ZSCons::cons(U(part), a));
    return make_invocation(receiver, head, false, nullptr);
}

KLCTop* send0(KLCTop* receiver, const char* name) {
    return make_invocation(receiver, U(name), false, nullptr);
}

// A null second operand selects the unary operator of that code.
KLCTop* op(int code, KLCTop* a, KLCTop* b) {
    return b ? make_binary_operator_invocation(operator_names[code], a, b)
             : make_unary_operator_invocation(operator_names[code], a);
}

KLCTuple* tuple(std::initializer_list<KLCTop*> elements) {
    KLCTuple* t = KLCTuple::tuple();
    for (KLCTop* e : elements)
        t->addElement(e);
    return t;
}

KLCTop* c_text(KLCType* type, const char* text) {
    return KLCForeignExpr::foreignWithType(type, S(text));
}

// Restarting the counters keeps the temporary and label names in a test's C independent of the
// tests that ran before it.
void reset_settings() {
    lookup_mode = KLC_LOOKUP_LOOKUP;
    super_lookup_mode = KLC_LOOKUP_LOOKUP;
    precondition_checks = postcondition_checks = 1;
    readable_c = 1;
    temporary_counter = 0;
    label_counter = 0;
    klc_reset_contracts();
}

// --- Dispatch data -----------------------------------------------------------------------

int Dispatch::id(KLCMethod* m) {
    return id(str(m->selector()->outputDefinitionName()),
              str(m->selector()->vnkName()->internal()));
}

// The first use of a name takes the next number, from 0 up, and writes the definition; later uses
// answer the same number and ignore the text. For example, _sd_d_twice_d with text d_twice_d as
// first selector gives {0, {"d_twice_d", 9}, 0, 0}.
int Dispatch::id(const std::string& name, const std::string& text) {
    auto found = ids_.find(name);
    if (found != ids_.end()) return found->second;
    int n = int(ids_.size());
    ids_[name] = n;
    selectors_ += "struct pymd_selector " + name + " = {" + std::to_string(n) + ", {\"" + text +
                  "\", " + std::to_string(text.size()) + "}, 0, 0};\n";
    return n;
}

void Dispatch::selector(KLCMethod* method) { id(method); }

void Dispatch::record(const std::string& record, const std::string& isa,
                      std::initializer_list<KLCMethod*> methods) {
    std::vector<std::pair<std::string, std::string>> slots;
    for (KLCMethod* m : methods) {
        // Registers the selector under its real name first. The overload called below knows only
        // the definition name and would otherwise write that name, less its first four characters,
        // as the text.
        id(m);
        slots.push_back({str(m->selector()->outputDefinitionName()), str(m->outputName())});
    }
    // The parameter hides the method of the same name, hence the explicit this.
    this->record(record, isa, slots);
}

// The selector's number is its index in the bucket. All sixteen slots start as pym_forward, and
// the entries after them override single ones, since in C the later initialiser of an element
// wins: numbers 0 and 1 replace slots 0 and 1, and 2 to 15 still forward. There is one bucket, so
// the numbers given out by a Dispatch must stay below 16.
void Dispatch::record(const std::string& record, const std::string& isa,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string slots;
    for (auto& [sel, fn] : entries)
        slots += ", [" + std::to_string(id(sel, sel.substr(4))) + "] = (void (*) ()) " + fn;
    records_ += "static struct pym_method_dispatch_bucket " + record +
                "_b = {{[0 ... 15] = pym_forward" + slots + "}, 1};\n";
    records_ += "static struct { struct pym_vector_header h; struct pym_method_dispatch_bucket "
                "*b[1]; } " +
                record + "_t = {{1, 0}, {&" + record + "_b}};\n";
    records_ += "struct pym_class " + record + " = {" + isa +
                ", 0, {.info = {.mdt = (struct pym_method_dispatch_table *) &" + record +
                "_t, .name = {\"" + record + "\", " + std::to_string(record.size()) + "}}}};\n";
}

// The definition is appended to the records, so it stands after those already made; record() for
// the target comes first.
void Dispatch::superReference(KLCMeta* from, KLCMeta* super, const std::string& record) {
    records_ += "struct _es_c_kal_State *" +
                str(from->structure()->outputSuperReference(super->structure())) + " = (void *) &" +
                record + ";\n";
}

std::string Dispatch::text() const { return selectors_ + records_; }

// --- Running C ------------------------------------------------------------------------------

bool can_run() {
#if defined(__x86_64__)
    return true;
#else
    return false;
#endif
}

static const std::string& work_dir() {
    static std::string dir;
    if (dir.empty()) {
        // The process id keeps test programs running at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("kaltree2-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    return dir;
}

// The run-time library's objects, compiled once per process with the flags
// of generated code (not those of the test build).
static std::string runtime_objects() {
    static std::string objects;
    // Only a successful build is remembered. After a failure the string stays empty, so the next
    // call tries again.
    if (!objects.empty()) return objects;
    std::string rt = KAL_SOURCE_DIR "/runtime/";
    std::string dir = work_dir();
    int status = 0;
    std::string out = tree_test::capture_output(
        "gcc -std=gnu17 -fno-strict-aliasing -O1 -c -I " + rt + " " + rt + "pym.c -o " + dir +
            "/pym.o 2>&1 && gcc -c " + rt + "pym_x86_64.S -o " + dir + "/pym_x86_64.o 2>&1",
        &status);
    if (status != 0) return "";
    objects = dir + "/pym.o " + dir + "/pym_x86_64.o";
    return objects;
}

std::string run_c(const std::string& generated, const std::string& fixture,
                  const std::string& options) {
    static int n = 0;
    std::string base = work_dir() + "/program" + std::to_string(++n);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before gcc
    // reads the file.
    std::ofstream(base + ".c") << "#include <kal/pym.h>\n#include <stdio.h>\n"
                               << generated << "\n"
                               << fixture << "\n";
    std::string objects = runtime_objects();
    if (objects.empty()) return "gcc: the run-time library does not compile";
    int status = 0;
    std::string errors = tree_test::capture_output(
        "gcc -std=gnu17 -fcommon -fno-strict-aliasing -w " + options +
            " -Werror=implicit-function-declaration -Werror=int-conversion "
            "-Werror=incompatible-pointer-types -I " KAL_SOURCE_DIR "/runtime " +
            base + ".c " + objects + " -Wl,-z,execstack -o " + base + " 2>&1",
        &status);
    // Returns ahead of the removals below, so the source of a program that did not build stays in
    // the work directory.
    if (status != 0) return "gcc: " + errors;
    std::string out = tree_test::capture_output(base + " 2>&1", &status);
    // The status is appended to the output, so a test comparing the whole text also fails when the
    // program prints the right thing but exits badly.
    if (status != 0) out += "status " + std::to_string(status);
    std::filesystem::remove(base);
    std::filesystem::remove(base + ".c");
    return out;
}

// --- Fixture ----------------------------------------------------------------------------------

void MethodTest::SetUp() {
    TreeTest::SetUp();
    // Each test writes a C file of its own: the base unit's Condition
    // declares itself afresh in each, as State does.
    KLCMeta* condition = condition_type;
    condition->setDeclarationOutputP(false);
    condition->did_output_pointer_decl = 0;
    condition->did_output_extension_declarations = 0;
    if (VNKExtension* main = condition->structure()->mainExtension()) {
        klc_extension(main)->declared_eid = 0;
        klc_extension(main)->declared_ivar_struct = 0;
    }
    reset_settings();
    static int units = 0;
    std::string name = "u" + std::to_string(++units);
    g = new Graph(name.c_str());
    cls("Foo");
    foo = g->main("Foo");
    fooInst = g->inst("Foo");
    // Gives code outside a Body a class to work in; a Body saves these two and puts them back.
    current_extension = foo->structure();
    current_meta = current_extension->meta();
}

VNKInstance* MethodTest::cls(const char* name, const char* super) {
    // Has to be asked before g->cls(), after which the name exists in any case. For a class
    // already there the supers are not added again, and super is ignored.
    bool fresh = !g->unit()->instanceNamed(S(name));
    VNKInstance* c = g->cls(name);
    if (fresh) {
        // The operators are class operations of Top, which the base unit's
        // interface files would make every class side inherit.
        c->itsClass()->addBehaviourSuper(vnk_top_class);
        if (super) {
            VNKInstance* s = g->cls(super);
            c->addStateSuper(s);
            // The class side inherits in parallel with the instance side, so class operations of
            // the super are found too.
            c->itsClass()->addStateSuper(s->itsClass());
        }
    }
    return c;
}

void MethodTest::TearDown() {
    delete g;
    current_compound = nullptr;
    klc_reset_contracts();
    reset_settings();
    // Must follow reset_settings(), which turns readable_c on; in the other order it would stay on
    // after the test.
    readable_c = 0;
    TreeTest::TearDown();
}

} // namespace tree2

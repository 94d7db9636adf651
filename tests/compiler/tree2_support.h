// Helpers of the tests of method bodies: a method built as the parser builds
// one (body block, return value, contract code, return label), statements
// and expressions made through the construction helpers, and the run of
// generated C: compiled with the C compiler, linked with the stand-in
// run-time library and a hand-written stand-in of the resolver's dispatch
// data, and run.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "compiler/tree/assignments.h"
#include "compiler/tree/conditions.h"
#include "compiler/tree/construction.h"
#include "compiler/tree/invocations.h"
#include "compiler/tree/methods.h"
#include "compiler/tree/overloads.h"
#include "compiler/tree/statements.h"
#include "compiler/tree/tuples.h"
#include "tree_support.h"

namespace tree2 {

using namespace tree_test;

// A custom method of the extension, added to it: parts with argument types
// (one bare part with a null type for a method without arguments).
KLCCustomMethod* custom(KLCExtension* ext,
                        std::initializer_list<std::pair<const char*, KLCType*>> parts,
                        KLCType* result);
// The argument of that name.
KLCTop* arg(KLCMethod* m, const char* name);

// The body of a method in the making: opens it as the parser does at its
// '{' (body block, return value, contract prologue) in the method's class;
// finish() closes it as at its '}' and writes the method's C function.
class Body {
public:
    explicit Body(KLCCustomMethod* method, std::vector<const char*> returnNames = {});
    ~Body();
    // (Return value names given here, or set on the method before.)
    // A statement of the current block, as the parser completes one.
    KLCTop* stmt(KLCTop* expr);
    // "return value;" and "= value;".
    KLCTop* ret(KLCTop* value);
    KLCTop* set(KLCTop* value);
    // A local of the current block, zeroed or initialised.
    KLCTop* local(const char* name, KLCType* type, KLCTop* init = nullptr);
    void finish();
    KLCCustomMethod* method() const { return method_; }

private:
    KLCTop* makeReturn(int kind, KLCTop* value);
    KLCCustomMethod* method_;
    bool finished_ = false;
    VNKMeta* savedMeta_;
    VNKExtension* savedExtension_;
};

// Blocks as the parser opens and closes them.
KLCCompound* push_block();
void pop_block();

// Expressions.
KLCTop* num(int value, int kind = KLC_INT);
KLCTop* dbl(double value);
KLCTop* ref(KLCTop* variable);
// receiver part: a part2: b ...
KLCTop* send(KLCTop* receiver, std::initializer_list<std::pair<const char*, KLCTop*>> parts);
KLCTop* send0(KLCTop* receiver, const char* name);
KLCTop* op(int code, KLCTop* a, KLCTop* b = nullptr);
KLCTuple* tuple(std::initializer_list<KLCTop*> elements);
// A C expression of the type, written as it stands.
KLCTop* c_text(KLCType* type, const char* text);

// The code generation settings and the counters afresh.
void reset_settings();

// The stand-in of the resolver's definitions: selectors numbered in order
// of first use, and class records whose one bucket answers the methods.
class Dispatch {
public:
    // A class record (struct pym_class) named `record`, with its class
    // pointer `isa` (a record name or "0"), answering the methods.
    void record(const std::string& record, const std::string& isa,
                std::initializer_list<KLCMethod*> methods);
    // A super reference defined as the record.
    void superReference(KLCMeta* from, KLCMeta* super, const std::string& record);
    // A selector that only a call uses.
    void selector(KLCMethod* method);
    // A record whose slots are given by selector definition name and C
    // function name.
    void record(const std::string& record, const std::string& isa,
                const std::vector<std::pair<std::string, std::string>>& slots);
    std::string text() const;

private:
    int id(KLCMethod* method);
    int id(const std::string& name, const std::string& text);
    std::map<std::string, int> ids_;
    std::string selectors_;
    std::string records_;
};

// Compiles the generated C with the fixture (definitions and main) after
// it, links it with the run-time library and runs it: its standard output,
// or "gcc: " and the compiler's messages, or "status N" after the output
// when it did not exit with 0.
std::string run_c(const std::string& generated, const std::string& fixture,
                  const std::string& options = "-O0");
// Whether programs can be run here (the run-time is x86-64 only).
bool can_run();

// The test fixture: a fresh unit per test with a class Foo (state super
// State) whose main extensions are the current extensions.
class MethodTest : public TreeTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A class of the unit (with a state super of the unit, or State's).
    VNKInstance* cls(const char* name, const char* super = nullptr);
    Graph* g = nullptr;
    KLCExtension* foo = nullptr;
    KLCMeta* fooInst = nullptr;
};

} // namespace tree2

// Shared helpers of the tree tests: the libraries started once with the
// compiler's companions and the base unit, a small class graph built through
// the unit model, the C output captured into a string, and the check that a
// C fragment compiles against the stand-in run-time header.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "compiler/tree/context.h"
#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/literals.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/operators.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

namespace tree_test {

ZSString* S(const char* s);
// Interned, as the scanner interns every identifier.
ZSString* U(const char* s);
std::string str(ZSObject* o);
KLCBasic* basic(int kind);

// Starts the libraries with the compiler's companions, loads the base unit
// from lib/kal and makes the tree's built-in objects; once per process.
void start_compiler();
// The errors and warnings reported while starting (none expected).
extern int startup_errors;

// Everything written to the C output while it lives (the output null
// otherwise); the line prefix starts afresh.
class COutput {
public:
    COutput();
    ~COutput();
    std::string text() const;

private:
    ZSObject* saved_;
    ZSMutableString* buffer_;
};

// Everything the reporters write while it lives; the counters start at 0.
class Diagnostics {
public:
    Diagnostics();
    ~Diagnostics();
    std::string text() const;
    int errors() const { return error_count; }
    int warnings() const { return warning_count; }

private:
    ZSObject* saved_;
    ZSMutableString* buffer_;
};

// The command's standard output; its exit status in *status (128 when a
// signal ended it, -1 when it could not be started).
std::string capture_output(const std::string& command, int* status);

// Writes the fragment after "#include <kal/pym.h>" to a temporary file and
// runs the C compiler on it (syntax only); answers its diagnostics, empty
// when it compiled.
std::string c_compile_errors(const std::string& fragment);
#define EXPECT_COMPILES(fragment) EXPECT_EQ(tree_test::c_compile_errors(fragment), "") << (fragment)

// A unit of its own per test, with classes made through the model.
class Graph {
public:
    explicit Graph(const char* unit);
    // A class of the unit with a main extension on both sides; with state,
    // State's instance side is its state super.
    VNKInstance* cls(const char* name, bool state = true);
    KLCMeta* inst(const char* name);
    KLCMeta* klass(const char* name);
    // The companion of the main extension (class side when classSide).
    KLCExtension* main(const char* name, bool classSide = false);
    // A named extension of the class.
    KLCExtension* named(const char* name, const char* extension, bool classSide = false);
    VNKUnit* unit() const { return unit_; }
    VNKFile* file() const { return file_; }

private:
    VNKUnit* unit_;
    VNKFile* file_;
};

// A method of the extension: parts with argument types (part may be null
// for none), a return type; flat methods have no self and cmd.
KLCMethod* method(KLCExtension* ext, std::initializer_list<std::pair<const char*, KLCType*>> parts,
                  KLCType* result, uint32_t qualifiers = 0);
// The same with a default value for the argument at index i (0-based over
// the parts).
KLCMethod* method_with_default(KLCExtension* ext,
                               std::initializer_list<std::pair<const char*, KLCType*>> parts,
                               KLCType* result, int defaulted);
ZSVector* parts(std::initializer_list<const char*> names);

// The C declarations of the base unit's State sides, as every object and
// class object starts with them; declared once per process.
void declare_state_variables();

// The test fixture: compiler started, diagnostics clean, context reset.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace tree_test

namespace tree_test {

// An invocation as the operator methods and the dynamic type see one: its
// explicit arguments, its chosen method and its own type.
class TestInvocation final : public KLCExpr {
    ZS_CLASS(TestInvocation, KLCExpr)
public:
    ZSRef<ZSVector> args_;
    ZSRef<KLCMethod> method_;

    static TestInvocation* with(KLCMethod* method, KLCType* type,
                                std::initializer_list<KLCTop*> args);
    ZSVector* invocationArguments() override { return args_; }
    KLCMethod* invocationMethod() override { return method_; }
    void gcReference() override;
};

// An expression of the type whose C value is the text.
KLCTop* value(KLCType* type, const char* text);

} // namespace tree_test

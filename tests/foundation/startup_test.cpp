// The foundation start-up: what it leaves in place, and that it runs once.
#include <gtest/gtest.h>

#include "foundation/ZSCons.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSLTag.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/ZSVector.h"
#include "foundation/startup.h"

// Checks the global state that zs_init sets up: class pointers, standard streams, the symbols t
// and nil, the shared small integers and the interpreter's bindings. The second test saves several
// of these, calls zs_init again and expects the same pointers, then runs the collector and expects
// them to be still in use. Both tests begin with zs_init, so each can run alone and in any order.
TEST(Startup, LeavesTheLibraryInPlace) {
    zs_init();
    EXPECT_EQ(zs_string_class, &ZSString::classInfo);
    EXPECT_EQ(zs_mutable_string_class, &ZSMutableString::classInfo);
    EXPECT_EQ(zs_number_class, &ZSNumber::classInfo);
    EXPECT_EQ(zs_vector_class, &ZSVector::classInfo);
    EXPECT_EQ(zs_symbol_class, &ZSSymbol::classInfo);
    EXPECT_EQ(zs_cons_class, &ZSCons::classInfo);
    ASSERT_NE(zs_standard_in, nullptr);
    ASSERT_NE(zs_standard_out, nullptr);
    ASSERT_NE(zs_standard_err, nullptr);
    EXPECT_EQ(zs_cast<ZSFILEStream>(zs_standard_out)->f, stdout);
    ASSERT_NE(zs_t, nullptr);
    ASSERT_NE(zs_nil, nullptr);
    EXPECT_EQ(zs_t, intern_c_string("t"));
    EXPECT_EQ(zs_nil, intern_c_string("nil"));
    // The symbol t has itself as its value, so evaluating it gives t again.
    EXPECT_EQ(zs_t_symbol()->varValue(), zs_t);
    // The table runs from -1 to 9, so -1 is a valid index and the range ends at 9 inclusive.
    for (int i = -1; i <= 9; i++) {
        ASSERT_NE(zs_small_integers[i], nullptr);
        EXPECT_EQ(zs_small_integers[i]->encoding(), 'i');
        EXPECT_EQ(zs_small_integers[i]->intValue(), i);
    }
    // The interpreter's environment: built-ins, keywords, conditions, the
    // reader's markers.
    EXPECT_TRUE(intern_c_string("progn")->fboundp());
    EXPECT_TRUE(intern_c_string("condition-case")->fboundp());
    EXPECT_NE(zsl_quote_symbol, nullptr);
    EXPECT_NE(zsl_rest_symbol, nullptr);
    EXPECT_NE(zsl_error_symbol, nullptr);
    EXPECT_NE(zsl_lex_eof, nullptr);
    EXPECT_TRUE(intern_c_string("max-lisp-eval-depth")->boundp());
    EXPECT_TRUE(intern_c_string("lambda-list-keywords")->boundp());
}

TEST(Startup, RunsOnce) {
    zs_init();
    ZSNumber* five = zs_small_integers[5];
    ZSObject* out = zs_standard_out;
    ZSObject* t = zs_t;
    ZSDictionary* table = ZSSymbol::symbolTable();
    // A second start-up that replaced the hook or wrapped it in another function would show as a
    // changed pointer.
    void (*roots)() = zsgc_hooks.roots;
    zs_init();
    EXPECT_EQ(zs_small_integers[5], five);
    EXPECT_EQ(zs_standard_out, out);
    EXPECT_EQ(zs_t, t);
    EXPECT_EQ(ZSSymbol::symbolTable(), table);
    EXPECT_EQ(zsgc_hooks.roots, roots);
    // The shared numbers and the environment survive collections.
    ZSObject::gc();
    ZSObject::gc();
    EXPECT_EQ(zs_small_integers[5], five);
    // An equal pointer proves little after a collection, since a freed slot keeps its address; the
    // class and the value show that the number is still there.
    EXPECT_EQ(five->zsClass(), &ZSNumber::classInfo);
    EXPECT_EQ(five->intValue(), 5);
    EXPECT_EQ(intern_c_string("t"), t);
    EXPECT_EQ(zs_standard_out->zsClass(), &ZSFILEStream::classInfo);
    EXPECT_TRUE(intern_c_string("car")->fboundp());
}

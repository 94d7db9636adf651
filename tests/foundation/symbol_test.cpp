// Symbols: interning, the variable, function and property cells, variables
// bound to native variables, class and selector symbols, dynamic binding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSVector.h"
#include "tests/foundation/lisp_support.h"

using namespace lisp_test;

namespace {
class Symbols : public Lisp {};
} // namespace

TEST_F(Symbols, Interning) {
    ZSSymbol* a = intern_c_string("interned-once");
    EXPECT_EQ(intern_c_string("interned-once"), a);
    EXPECT_EQ(ZSSymbol::symbolWithName(ZSString::stringWithCString("interned-once")), a);
    EXPECT_EQ(eval_text("'interned-once"), a);
    EXPECT_EQ(printed(a), "interned-once");
    EXPECT_EQ(a->compare(ZSString::stringWithCString("interned-once")), 1);
    EXPECT_EQ(a->compare(nullptr), 1);
    EXPECT_EQ(a->compare(a), 0);
    EXPECT_LT(intern_c_string("abc")->compare(intern_c_string("abd")), 0);
    EXPECT_EQ(a->equal(a), zs_t);
    EXPECT_EQ(a->equal(intern_c_string("other")), nullptr);
    // A symbol interned from a mutable string keeps its name when the
    // string changes later.
    EXPECT_EQ(lisp("(setq ms (formac nil \"mutable-name\")) (setq y (intern ms)) (formac ms \"x\")"
                   "(cons y (cons (eq (intern \"mutable-name\") y) (eq (intern ms) y)))"),
              "(mutable-name t)");
    // Symbols print with the escapes of strings but without quotes.
    EXPECT_EQ(printed(intern_c_string("a\tb\"c")), "a\\tbc");
}

// Names that differ only before their last ten bytes, which the table's
// hash does not see, are still distinct symbols; a symbol taken out of the
// table behind interning's back is made anew, and the table holds it.
TEST_F(Symbols, InterningSeesWholeNames) {
    std::vector<ZSSymbol*> made;
    for (int i = 0; i < 50; ++i)
        made.push_back(intern_c_string(("i_small_C" + std::to_string(i) + "_i_scaled_i").c_str()));
    for (int i = 0; i < 50; ++i) {
        std::string name = "i_small_C" + std::to_string(i) + "_i_scaled_i";
        EXPECT_EQ(intern_c_string(name.c_str()), made[size_t(i)]) << name;
        EXPECT_EQ(printed(made[size_t(i)]), name);
    }
    ZSDictionary* table = ZSSymbol::symbolTable();
    ZSString* name = ZSString::stringWithCString("i_small_C7_i_scaled_i");
    ASSERT_EQ(table->objectForKey(name), made[7]);
    table->removeKey(name);
    ZSSymbol* again = intern_c_string("i_small_C7_i_scaled_i");
    EXPECT_NE(again, made[7]);
    EXPECT_EQ(table->objectForKey(name), again);
    EXPECT_EQ(intern_c_string("i_small_C8_i_scaled_i"), made[8]);
}

TEST_F(Symbols, Cells) {
    const Case cases[] = {
        {"(boundp 't)", "t"},
        {"t", "t"},
        {"nil", "nil"},
        {"(makunbound 't)", "error: attempt to makunbound read-only symbol"},
        {"(let ((nil 1)) 2)", "2"},
        {"never-bound-x", "error: symbol without variable value"},
        {"(setq sv 1) (makunbound 'sv) (boundp 'sv)", "nil"},
        {"(set: 'sv2 5)", "5"},
        {"(fboundp 'car)", "t"},
        {"(fboundp 'never-defined-f)", "nil"},
        {"(funValue 'never-defined-f)", "error: symbol without function value"},
        {"(fset: 'fs (lambda () 9)) (fs)", "9"},
        {"(put:: 'pl 'k1 1) (put:: 'pl 'k2 2) (propertyList 'pl)", "(k2 2 k1 1)"},
        {"(put:: 'pl 'k1 3) (cons (get: 'pl 'k1) (propertyList 'pl))", "(3 k2 2 k1 3)"},
        {"(get: 'pl 'missing)", "nil"},
        // Classes are read-only symbols whose value is the class.
        {"ZSCons", "#<class ZSCons>"},
        {"(setq ZSCons 1)", "error: attempt to set read-only symbol"},
        {"(get: 'ZSCons 'variable-documentation)", "\"runtime class\""},
        {"(not (memq: class-list 'ZSSymbol))", "nil"},
        {"(setq class-list nil)", "error: attempt to set read-only symbol"},
        {"(mboundp 'objectForKey:)", "t"},
        {"(mboundp 'not-a-selector)", "nil"},
        // An autoload calls load, which is not defined here.
        {"(autoload: 'al 'file) (fboundp 'al)", "t"},
        {"(al)", "error: symbol without function value"},
    };
    check(cases, std::size(cases));
    // nil is bound to null and read-only, like t.
    EXPECT_TRUE(zs_nil_symbol()->boundp());
    EXPECT_EQ(zs_nil_symbol()->varValue(), nullptr);
    EXPECT_EXIT(zs_nil_symbol()->setVarValue(zs_t), testing::ExitedWithCode(1),
                "attempt to set read-only symbol");
    EXPECT_EXIT(zs_t_symbol()->pushVarValue(nullptr), testing::ExitedWithCode(1),
                "attempt to set read-only symbol");
    EXPECT_EXIT(zs_nil_symbol()->makunbound(), testing::ExitedWithCode(1),
                "attempt to makunbound read-only symbol");
    // setIsClass of a class symbol changes nothing.
    ZSSymbol* s = intern_c_string("ZSVector");
    s->setIsClass(&ZSCons::classInfo);
    EXPECT_EQ(s->varValue(), &ZSVector::classInfo);
    EXPECT_EQ(intern_c_string("symbolName")->selNumArguments(), 0);
    EXPECT_EQ(intern_c_string("put::")->selNumArguments(), 2);
    EXPECT_EQ(message_text(lisp("(perform 'x 'car-of-nothing)")),
              "error: selNumArguments asked to a symbol which is not a selector");
}

TEST_F(Symbols, NativeVariables) {
    // Counters read as numbers of their letter; writes store the value.
    ZSNumber* n = zs_cast<ZSNumber>(eval_text("zsgc-num-alloc"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->encoding(), 'L');
    ZSNumber* level = zs_cast<ZSNumber>(eval_text("zsgc-debug-level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->encoding(), 'i');
    EXPECT_EQ(lisp("(setq zsgc-total-time-limit 1234) zsgc-total-time-limit"), "1234");
    EXPECT_EQ(zsgc_total_time_limit, 1234u);
    lisp("(setq zsgc-total-time-limit 0)");
    EXPECT_EQ(zsgc_total_time_limit, 0u);
    // Binding a native variable writes it and writes the old value back.
    int before = zsgc_hooks.debug_level;
    EXPECT_EQ(lisp("(let ((zsgc-debug-level 7)) zsgc-debug-level)"), "7");
    EXPECT_EQ(zsgc_hooks.debug_level, before);
    EXPECT_EQ(message_text(lisp("(setq zsgc-debug-level \"x\")")),
              "error: bad value for C-bound symbol: \"x\"");
    EXPECT_EQ(message_text(lisp("(makunbound 'zsgc-debug-level)")),
              "error: attempt to makunbound C-bound symbol");
    // The stream variables hold streams only.
    EXPECT_EQ(eval_text("*standard-out*"), zs_standard_out);
    ZSObject* out = zs_standard_out;
    EXPECT_EQ(lisp("(let ((*standard-out* (formac nil \"\"))) (formac t \"into\") 1)"), "1");
    EXPECT_EQ(zs_standard_out, out);
    EXPECT_EQ(lisp("(let ((*standard-out* (formac nil \"\"))) (formac t \"in\") *standard-out*)"),
              "\"in\"");
    EXPECT_EQ(message_text(lisp("(setq *standard-out* 5)")),
              "error: bad value for C-bound symbol: 5");
    EXPECT_EQ(zs_standard_out, out);
    EXPECT_EQ(message_text(lisp("(setq symbol-table nil)")),
              "error: bad value for C-bound symbol: nil");
    EXPECT_EQ(message_text(lisp("(setq symbol-table 5)")),
              "error: bad value for C-bound symbol: 5");
    EXPECT_EQ(intern_c_string("still-interning"), intern_c_string("still-interning"));
    // Bad encodings.
    ZSSymbol* s = intern_c_string("native-probe");
    int x = 3;
    s->setCValue(&x, "i");
    EXPECT_EQ(printed(s->varValue()), "3");
    s->setVarValue(ZSNumber::numberWithInt(8));
    EXPECT_EQ(x, 8);
    s->setCValue(&x, "?");
    EXPECT_EQ(message_text(lisp("native-probe")), "error: unhandled c value encoding: `?'");
    s->setCValue(&x, "i");
}

TEST_F(Symbols, BindingStack) {
    ZSSymbol* s = intern_c_string("bound-on-stack");
    int level = ZSSymbol::bindingLevel();
    s->pushVarValue(zs_small_integers[1]);
    EXPECT_EQ(s->pushVarValue(zs_small_integers[2]), level + 1);
    // Many bindings grow the stack, and survive collections.
    for (int i = 0; i < 100; i++)
        s->pushVarValue(ZSString::stringWithCString("x"));
    ZSObject::gc();
    ZSObject::gc();
    EXPECT_EQ(ZSSymbol::bindingLevel(), level + 102);
    ZSSymbol::popVarValues(level + 2);
    EXPECT_EQ(s->varValue(), zs_small_integers[2]);
    ZSSymbol::popVarValues(level);
    EXPECT_FALSE(s->boundp());
    EXPECT_DEATH(ZSSymbol::popVarValues(level + 1), "");
}

// Helpers of the interpreter tests: start the library, evaluate text and see
// its value in printed form, with errors caught as values.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZSCons.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/formac.h"
#include "foundation/startup.h"
#include "tests/foundation/text_support.h"

namespace lisp_test {

// The quoted printed form ("%#") of an object.
inline std::string printed(ZSObject* o) { return text_of(formac(nullptr, "%#", o)); }

// Reads every datum of the text and evaluates it; answers the value of the
// last one.
inline ZSObject* eval_text(const std::string& text) {
    zs_init();
    ZSLocal<ZSLLex> lex(ZSLLex::lexerWithString(str(text)));
    ZSLocal<ZSObject> value;
    for (;;) {
        ZSObject* form = lex->read();
        if (form == static_cast<ZSObject*>(zsl_lex_eof)) return value;
        value = zs_eval(form);
    }
}

// The printed value of the text's last datum; an error anywhere answers
// "error: " and the message (the condition's datum printed plainly), another
// condition "CONDITION: " and its datum.
inline std::string lisp(const std::string& text) {
    zs_init();
    intern_c_string("zs-test-text")->setVarValue(str(text));
    ZSObject* v = eval_text("(condition-case zs-test-e (cons 'ok (eval-string zs-test-text))"
                            " (t zs-test-e))");
    ZSCons* c = static_cast<ZSCons*>(v);
    ZSObject* head = c->car;
    if (head == static_cast<ZSObject*>(intern_c_string("ok"))) return printed(c->cdr);
    if (head == static_cast<ZSObject*>(intern_c_string("error")))
        return "error: " + text_of(formac(nullptr, "%@", c->cdr.get()));
    return printed(head) + ": " + printed(c->cdr);
}

// The text after the last ">: " of an error message (the part after the
// printed form of the object it was signalled on).
inline std::string message_text(const std::string& s) {
    size_t p = s.rfind(">: ");
    return p == std::string::npos ? s : "error: " + s.substr(p + 3);
}

// A text and the printed value of its last datum; an expected error is
// "error: " and the message alone (as message_text leaves it).
struct Case {
    const char* text;
    const char* value;
};

inline void check(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
        std::string got = lisp(cases[i].text);
        if (got.rfind("error: ", 0) == 0) got = message_text(got);
        EXPECT_EQ(got, cases[i].value) << cases[i].text;
    }
}

class Lisp : public ::testing::Test {
protected:
    void SetUp() override { zs_init(); }
};

// The same with the test file's own subroutines, registered before its first
// test.
template <const zs_subdef* Table> class LispWithSubroutines : public Lisp {
protected:
    void SetUp() override {
        Lisp::SetUp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            ZSLSubroutine::registerSubroutines(Table);
        }
    }
};

} // namespace lisp_test

// Non-local exits: catch and throw, unwind-protect, condition-case, signals,
// and the fatal end of a run that nothing handles.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "foundation/ZSLTag.h"
#include "foundation/ZSNumber.h"
#include "tests/foundation/lisp_support.h"

using namespace lisp_test;

// An object whose printed form is itself an error.
class ZSBadPrint : public ZSObject {
    ZS_CLASS(ZSBadPrint, ZSObject)
public:
    void print(ZSObject*, bool) override { classInfo.error("cannot print"); }
};
ZS_DEFINE_CLASS(ZSBadPrint);

namespace {

ZSObject* subr_bad_print_object(ZSObject* const*, int, ZSObject*) {
    return ZSObject::gcAlloc<ZSBadPrint>();
}

// t when the tag whose forms run is still a live tag after two complete
// collections.
ZSObject* subr_check_leaving(ZSObject* const*, int, ZSObject*) {
    ZSObject::gc();
    ZSObject::gc();
    ZSLTag* t = ZSLTag::beingLeft();
    return t && t->zsClass() == &ZSLTag::classInfo ? zs_t : nullptr;
}

// Throws its argument to the tag a from inside a critical section.
ZSObject* subr_critical_throw(ZSObject* const* a, int, ZSObject*) {
    zs_enter_critical();
    subr_throw(intern_c_string("a"), a[0]);
}

// Signals an error from inside a critical section.
ZSObject* subr_critical_error(ZSObject* const*, int, ZSObject*) {
    zs_enter_critical();
    ZSObject::classInfo.error("inside");
}

const zs_subdef test_subroutines[] = {
    {nullptr, "critical-error", subr_critical_error, 0, 0},
    {nullptr, "bad-print-object", subr_bad_print_object, 0, 0},
    {nullptr, "check-leaving", subr_check_leaving, 0, 0},
    {nullptr, "critical-throw", subr_critical_throw, 1, 1},
    {nullptr, nullptr, nullptr, 0, 0},
};

class Conditions : public LispWithSubroutines<test_subroutines> {};

} // namespace

TEST_F(Conditions, Table) {
    struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"(catch 'a (throw 'a 1))", "1"},
        {"(catch 'a 1 2 3)", "3"},
        {"(catch 'a (catch 'b (throw 'a 1)) 2)", "1"},
        // A throw through two unwind-protects runs both protections,
        // innermost first.
        {"(setq log nil)"
         "(catch 'a (unwind-protect (unwind-protect (throw 'a 1) (setq log (cons 'inner log)))"
         " (setq log (cons 'outer log))))"
         "log",
         "(outer inner)"},
        {"(setq x 0) (cons (catch 'a (unwind-protect (throw 'a 1) (setq x 2))) x)", "(1 . 2)"},
        {"(unwind-protect 1 2)", "1"},
        // A throw restores the dynamic bindings, also of unbound symbols.
        {"(setq v 'outer) (cons (catch 'a (let ((v 'inner)) (throw 'a v))) v)", "(inner . outer)"},
        {"(catch 'a (let ((fresh-symbol-1 1)) (throw 'a 2))) (boundp 'fresh-symbol-1)", "nil"},
        // A throw to null is caught by the innermost unwind-protect.
        {"(catch nil (progn (unwind-protect (throw nil 5)) 7))", "7"},
        // A throw that no catch holds becomes no-catch, which error covers.
        {"(condition-case e (catch 'a (throw 'b 1)) (no-catch e))", "(no-catch b 1)"},
        {"(condition-case e (throw 'zz 3) (error (car e)))", "no-catch"},
        {"(condition-case e (signal 'error 5) (error e))", "(error . 5)"},
        {"(condition-case nil (signal 'error 5) (error 7))", "7"},
        {"(condition-case e (signal 'no-catch 1) ((foo no-catch) 'hit))", "hit"},
        {"(condition-case e (signal 'eof 1) (error 'wrong) (eof 'right))", "right"},
        // Every matching clause runs, in order; the value is the last one's.
        {"(setq log nil)"
         "(cons (condition-case e (signal 'error 5) (error (setq log (cons 1 log)) 'first)"
         " (eof 'no) (t (setq log (cons 2 log)) 'second)) log)",
         "(second 2 1)"},
        // A condition-case whose clauses do not match still catches.
        {"(condition-case e (signal 'foo 1) (error 1))", "nil"},
        // Object errors are the condition error with the message as datum.
        {"(condition-case e (car 1 2) (error (stringp (cdr e))))", "t"},
        {"(setq x 0) (condition-case e (unwind-protect (signal 'error 1) (setq x 5)) (error x))",
         "5"},
        // The handler runs with the bindings of the condition-case restored.
        {"(setq v 1) (condition-case e (let ((v 2)) (signal 'error v)) (error (cons v (cdr e))))",
         "(1 . 2)"},
        // Only a tag without handlers catches a throw: a condition-case whose
        // variable is the thrown tag lets it pass to the catch.
        {"(catch 'e (progn (condition-case e (throw 'e 1) (error 2)) 99))", "1"},
        // A condition-case without clauses is transparent to conditions.
        {"(condition-case e (condition-case f (signal 'error 3)) (error (cdr e)))", "3"},
    };
    for (auto& c : cases)
        EXPECT_EQ(lisp(c.text), c.value) << c.text;
}

TEST_F(Conditions, LeavingRestoresLevels) {
    int bindings = ZSSymbol::bindingLevel();
    int depth = zsl_eval_depth;
    zs_protect_frame* chain = zs_protect_chain;
    EXPECT_EQ(lisp("(defun dive (n) (let ((v n)) (if (= n 0) (throw 'out v) (dive (- n 1)))))"
                   "(catch 'out (let ((w 1)) (dive 20)))"),
              "0");
    EXPECT_EQ(lisp("(condition-case e (let ((w 1)) (dive2 5)) (error 'caught))"), "caught");
    EXPECT_EQ(ZSSymbol::bindingLevel(), bindings);
    EXPECT_EQ(zsl_eval_depth, depth);
    EXPECT_EQ(zs_protect_chain, chain);
    EXPECT_EQ(ZSLTag::innermost(), nullptr);
    EXPECT_EQ(ZSLTag::beingLeft(), nullptr);
}

// The tag whose forms run stays reachable while a catch completes inside
// those forms, so collections in the rest of them cannot free it.
TEST_F(Conditions, TagBeingLeftSurvivesInnerExits) {
    EXPECT_EQ(lisp("(setq r nil)"
                   "(cons (unwind-protect 42 (catch 'b (throw 'b 1)) (setq r (check-leaving))) r)"),
              "(42 . t)");
    EXPECT_EQ(lisp("(setq r nil)"
                   "(cons (catch 'a (unwind-protect (throw 'a 1) (catch 'b (throw 'b 2))"
                   " (setq r (check-leaving)))) r)"),
              "(1 . t)");
    EXPECT_EQ(lisp("(setq r nil)"
                   "(cons (condition-case e (signal 'error 3)"
                   " (error (catch 'b (throw 'b 2)) (setq r (check-leaving)) (cdr e))) r)"),
              "(3 . t)");
}

// An error while a frame of the backtrace prints writes no second backtrace:
// the condition is raised at once.
TEST_F(Conditions, ErrorWhilePrintingTheBacktrace) {
    EXPECT_EQ(
        lisp("(condition-case e ((lambda (x) (car 1 2)) (bad-print-object)) (error 'caught))"),
        "caught");
    EXPECT_EXIT(eval_text("((lambda (x) (car 1 2)) (bad-print-object))"),
                testing::ExitedWithCode(1), "cannot print");
}

static std::string fatal_file;
static void remove_fatal_file() { unlink(fatal_file.c_str()); }

TEST_F(Conditions, UnhandledErrorEndsTheRun) {
    char name[] = "/tmp/zs-fatal-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    fatal_file = name;
    // The backtrace, then the fatal line without a newline, then the
    // registered clean-up, and status 1.
    EXPECT_EXIT(
        {
            zs_at_fatal_exit(remove_fatal_file);
            eval_text("(defun f (x) (car x 2)) (f 7)");
        },
        testing::ExitedWithCode(1),
        "^1: \\(car \\.\\.\\.computing arguments\\.\\.\\.\\)\n0: \\(f 7\\)\n"
        "no tags to signal \\(error \\. \"#<\\\\\"ZSLSubroutine\\\\\" [0-9a-f]{16} "
        "#<ZSLSubroutine [0-9a-f]{16}>>: bad number of arguments: \\(1, 2, 1\\)\"\\)$");
    EXPECT_NE(access(name, F_OK), 0) << "the clean-up did not run";
    unlink(name);
}

TEST_F(Conditions, FatalMessages) {
    EXPECT_EXIT(subr_throw(intern_c_string("a"), zs_small_integers[1]), testing::ExitedWithCode(1),
                "^no tags to throw \\(a \\. 1\\)$");
    // Unwind forms run before the fatal line.
    EXPECT_EXIT(
        eval_text("(catch 'a (unwind-protect (throw 'b 1) (formac *standard-err* \"u \")))"),
        testing::ExitedWithCode(1), "^u no tags to catch \\(no-catch b 1\\)$");
    EXPECT_EXIT(eval_text("(catch 'a (critical-throw 1))"), testing::ExitedWithCode(1),
                "^inhibited to catch \\(a \\. 1\\)$");
    EXPECT_EXIT(eval_text("(condition-case e (critical-error) (error 1))"),
                testing::ExitedWithCode(1),
                "inhibited to raise \\(error \\. \"#<class \\\\\"ZSObject\\\\\" [0-9a-f]{16}>: "
                "inside\"\\)$");
    // A second error while the fatal line prints writes nothing more.
    EXPECT_EXIT(eval_text("(throw 'a (bad-print-object))"), testing::ExitedWithCode(1),
                "^no tags to throw \\(a \\. $");
}

TEST_F(Conditions, DeepRecursionIsTheDepthError) {
    // Far past the limit: the error comes at the limit.
    EXPECT_EQ(message_text(lisp("(defun deep (n) (if (= n 2000) n (deep (+ n 1)))) (deep 0)")),
              "error: max-lisp-eval-depth (200) exceeded");
    // A limit set below the current depth stops the next call.
    EXPECT_EQ(message_text(lisp("(defun g (n) (if (= n 50) (let ((max-lisp-eval-depth 10))"
                                " (g (+ n 1))) (g (+ n 1)))) (g 0)")),
              "error: max-lisp-eval-depth (10) exceeded");
    EXPECT_EQ(lisp("max-lisp-eval-depth"), "200");
    // A limit the C stack cannot hold: the error comes before the stack ends.
    std::string m = message_text(lisp("(setq max-lisp-eval-depth 100000000)"
                                      "(defun inf (n) (+ 1 (inf n))) (inf 0)"));
    EXPECT_EQ(lisp("(setq max-lisp-eval-depth 200)"), "200");
    EXPECT_EQ(m.rfind("error: max-lisp-eval-depth (", 0), 0u) << m;
    EXPECT_NE(m, "error: max-lisp-eval-depth (100000000) exceeded");
}

// The evaluator: lambdas and their lambda lists, calls through symbols and
// list heads, argument counts, message sends, delegates, the backtrace and
// the automatic collection trigger.
#include <gtest/gtest.h>

#include <string>

#include "foundation/ZSLDelegate.h"
#include "foundation/ZSLTag.h"
#include "tests/foundation/lisp_support.h"

using namespace lisp_test;

namespace {
class Eval : public Lisp {};
} // namespace

TEST_F(Eval, Lambdas) {
    const Case cases[] = {
        {"((lambda (x) (+ x 1)) 2)", "3"},
        {"((lambda (a &optional b) b) 1)", "nil"},
        {"((lambda (a &optional b) b) 1 2)", "2"},
        {"((lambda (a &optional b) b) 1 2 3)", "error: too many arguments to lambda"},
        {"((lambda (a) a))", "error: not enough arguments to lambda"},
        {"((lambda (a &rest r) r) 1 2 3)", "(2 3)"},
        {"((lambda (a &rest r) r) 1)", "nil"},
        {"((lambda (&rest r) r) (+ 1 1) 'x)", "(2 x)"},
        {"((lambda (&uneval x) x) (+ 1 2))", "(+ 1 2)"},
        {"((lambda (a &uneval b) (cons a b)) (+ 1 2) (+ 3 4))", "(3 + 3 4)"},
        {"((lambda (&uneval &rest r) r) a (b))", "(a (b))"},
        {"((lambda (&optional &optional a) a))", "error: too many &optional"},
        {"((lambda (&uneval &uneval a) a))", "error: too many &uneval"},
        {"((lambda (&rest &rest) nil) 1)", "error: too many &rest"},
        {"((lambda (&rest a b) a))", "error: too many arguments after &rest"},
        {"((lambda () nil))", "nil"},
        // A body of only a string is documentation.
        {"((lambda (x) \"doc\") 1)", "nil"},
        {"(documentation (lambda (x) \"doc\" x))", "\"doc\""},
        {"(lambda (x) \"doc\" (car x) x)", "(lambda (x) \"doc\" (car x) x)"},
        {"(lambda nil nil)", "(lambda nil nil)"},
        // Parameters are bound dynamically and restored afterwards.
        {"(defun getx () x) ((lambda (x) (getx)) 5)", "5"},
        {"(setq x 1) ((lambda (x) x) 2) x", "1"},
        {"(defun fact (n) (if (= n 0) 1 (* n (fact (- n 1))))) (fact 10)", "3628800"},
        // The head of a call can be a call that answers the function.
        {"((if t 'car 'cdr) '(1 2))", "1"},
        {"(nil 1)", "error: symbol without function value"},
        {"(no-such-function 1)", "error: symbol without function value"},
        {"(5 1)", "error: +evalWithArguments: not implemented (programmer error)"},
        {"(fset: 'g2 'fact) (g2 5)", "120"},
    };
    check(cases, std::size(cases));
}

TEST_F(Eval, ArgumentCounts) {
    const Case cases[] = {
        {"(car 1 2)", "error: bad number of arguments: (1, 2, 1)"},
        {"(cons 1)", "error: bad number of arguments: (2, 1, 2)"},
        {"(quote)", "error: bad number of arguments: (1, 0, -2)"},
        {"(/ 1)", "error: bad number of arguments: (2, 1, -1)"},
        // Missing arguments of a fixed form are null.
        {"(range)", "(0, -1)"},
        {"(garbage-collect)", "nil"},
    };
    check(cases, std::size(cases));
}

TEST_F(Eval, MessageSends) {
    const Case cases[] = {
        {"(setq d (dictionary ZSDictionary)) (setObject:forKey: d 'v 'k) (objectForKey: d 'k)",
         "v"},
        {"[d objectForKey: 'k]", "v"},
        {"(@ d objectForKey: 'k)", "v"},
        {"(perform d 'objectForKey: 'k)", "v"},
        {"(perform d 'setObject:forKey: 'w 'k) (objectForKey: d 'k)", "w"},
        {"(objectForKey: nil 'k)", "nil"},
        {"'[d objectForKey: (car x)]", "(@d objectForKey: (car x))"},
        {"(objectForKey: d)", "error: wrong #arguments to selector objectForKey:: 0 != 1"},
        {"(objectForKey:)", "error: Not enough arguments"},
        {"(objectForKey: 5 'k)", "error: does not recognize `objectForKey:'"},
        {"(perform d 'no-such-selector)",
         "error: selNumArguments asked to a symbol which is not a selector"},
        {"(perform d 5)", "error: NIL selector to method invocation"},
        {"[d a: 1 b: 2 c: 3]", "error: selNumArguments asked to a symbol which is not a selector"},
        // A symbol with a function and a selector is called as a function.
        {"(car '(1 2))", "1"},
        {"(mboundp 'car)", "t"},
        {"(cons:: ZSCons 1 2)", "(1 . 2)"},
        {"(objectLength '(a b c))", "3"},
        {"(symbolName 'abc)", "\"abc\""},
    };
    check(cases, std::size(cases));
    // [r a: x] and (@ r a: x) make the same send.
    ZSObject* a = eval_text("'[r a: x]");
    ZSObject* b = eval_text("'(@ r a: x)");
    EXPECT_EQ(printed(a), printed(b));
}

TEST_F(Eval, Delegates) {
    const Case cases[] = {
        {"(setq dl (delegate ZSLDelegate))"
         "(addMethod:implementation: dl 'objectForKey: (lambda (k) (cons 'got k)))"
         "(objectForKey: dl 7)",
         "(got . 7)"},
        // The function receives the objects as forms: a symbol is evaluated
        // again.
        {"(setq sym-value 'again) (objectForKey: dl 'sym-value)", "(got . again)"},
        {"(addMethod:implementation: dl 'objectLength (lambda () 'mine)) (objectLength dl)",
         "mine"},
        // An operation of the class itself is not forwarded.
        {"(eq (self dl) dl)", "t"},
        {"(setObject:forKey: dl 1 2)", "error: No implementation of selector `setObject:forKey:'"},
        {"(delegateForObject: ZSLDelegate 5)", "error: does not recognize `setDelegate:'"},
    };
    check(cases, std::size(cases));
}

TEST_F(Eval, Backtrace) {
    struct {
        const char* text;
        const char* trace;
    } cases[] = {
        {"(defun bt-f (x) (car x 2)) (condition-case e (bt-f 5) (error nil))",
         "2: (car ...computing arguments...)\n1: (bt-f 5)\n"
         "0: (condition-case (e (bt-f 5) (error nil)))\n"},
        // A lambda called directly has no function word.
        {"(condition-case e ((lambda (x) (car x 2)) 7) (error nil))",
         "2: (car ...computing arguments...)\n1: (nil 7)\n"
         "0: (condition-case (e ((lambda (x) (car x 2)) 7) (error nil)))\n"},
        // A symbol forwarding to another symbol leaves one frame, its own.
        {"(fset: 'bt-g 'bt-f) (condition-case e (bt-g 6) (error nil))",
         "2: (car ...computing arguments...)\n1: (bt-g 6)\n"
         "0: (condition-case (e (bt-g 6) (error nil)))\n"},
        {"(condition-case e (+ 1 (objectForKey: 5 'k)) (error nil))",
         "2: [5 objectForKey: k]\n1: (+ ...computing arguments...)\n"
         "0: (condition-case (e (+ 1 (objectForKey: 5 (quote k))) (error nil)))\n"},
        {"(condition-case e (vector 1 (signal 'error 2)) (error nil))",
         "2: (signal error 2)\n1: (vector ...computing arguments...)\n"
         "0: (condition-case (e (vector 1 (signal (quote error) 2)) (error nil)))\n"},
    };
    for (auto& c : cases) {
        testing::internal::CaptureStderr();
        eval_text(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.trace) << c.text;
    }
    EXPECT_EQ(zsl_eval_depth, 0);
}

// With the automatic trigger finishing a collection at every evaluated list,
// every object the evaluator holds must be protected: the results are the
// same as without collections.
TEST_F(Eval, CollectionsDuringEvaluation) {
    const char* program =
        "(defun build (n) (if (= n 0) nil (cons (formac nil \"s%@\" n) (build (- n 1)))))"
        "(defun count (l) (if l (+ 1 (count (cdr l))) 0))"
        "(let ((a (build 5)) (b (vector 1 2 (build 2))))"
        " (let* ((c (mapcar (lambda (x) (cons x x)) a)) (d (catch 'q (throw 'q (build 3)))))"
        "  (cons (count c) (cons d (cons b (condition-case e (signal 'error (build 2))"
        " (error (cdr e))))))))";
    std::string plain = lisp(program);
    EXPECT_EQ(plain, "(5 (\"s3\" \"s2\" \"s1\") (ZSVector 1 2 (\"s2\" \"s1\")) \"s2\" \"s1\")");
    unsigned long before = zsgc_num_run_complete;
    std::string collected =
        lisp(std::string("(let ((zsgc-partial-threshold 1) (zsgc-partial-time-limit 0)) ") +
             program + ")");
    EXPECT_EQ(collected, plain);
    EXPECT_GT(zsgc_num_run_complete, before + 10);
    EXPECT_EQ(zsgc_partial_threshold, 0u);
}

// The built-in subroutines: one table of cases per group, with their
// argument counts and edge cases.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/ZSNumber.h"
#include "tests/foundation/lisp_support.h"

using namespace lisp_test;

namespace {
// Runs Lisp source text through the evaluator and compares the printed value, or the printed error
// message, with an expected string. Most tests pass a table of text and result pairs to check,
// while those that touch files, streams or the process exit call lisp or eval_text and then look
// at the effect outside Lisp. A row may hold several forms, and its result is that of the last
// one. Variables and functions set by one form stay set for later rows and later calls in the same
// test, so the order of rows can matter.
class Builtins : public Lisp {};
} // namespace

// The three numbers in an argument-count error are the least allowed, the number given and the
// most allowed: (< 1) gives (2, 1, 2). A negative third number stands where the subroutine has no
// fixed upper count, as with ++. The place of nil matters too: (+ 1 nil) is 1, but (- nil 1) is
// nil because nil comes first.
TEST_F(Builtins, Arithmetic) {
    // The -- row shows that every argument is stepped and the last new value is returned: n goes
    // from 5 to 4 and m from 1 to 0, so the printed list is (0 4 . 0). An equal comparison of
    // strings answers the string itself, not t.
    const Case cases[] = {
        {"(+)", "0"},
        {"(eq (+) 0)", "t"},
        {"(*)", "1"},
        {"(eq (*) 1)", "t"},
        {"(-)", "0"},
        {"(- 5)", "-5"},
        {"(- 10 3 2)", "5"},
        {"(/ 12 2 3)", "2"},
        {"(+ 1 2 3 4)", "10"},
        {"(* 2 3 4)", "24"},
        {"(+ 1 2.5)", "3.500000"},
        {"(+ 1 nil)", "1"},
        {"(- nil 1)", "nil"},
        {"(+ 1 \"a\")", "error: does not recognize `numberByAdd:'"},
        {"(1+ 5)", "6"},
        {"(1- 0)", "-1"},
        {"(1+ nil)", "nil"},
        {"(1+)", "error: bad number of arguments: (1, 0, 1)"},
        {"(< 1 2)", "t"},
        {"(< 2 1)", "nil"},
        {"(<= 2 2)", "t"},
        {"(> 3 1)", "t"},
        {"(>= 1 3)", "nil"},
        {"(/= 1 2)", "t"},
        {"(/= 1 1)", "nil"},
        {"(= 1 1.0)", "t"},
        {"(= 1 2)", "nil"},
        {"(= nil 1)", "nil"},
        {"(= \"a\" \"a\")", "\"a\""},
        {"(< 1)", "error: bad number of arguments: (2, 1, 2)"},
        {"(< \"a\" 1)", "error: does not recognize `lessThan:'"},
        {"(>= 1 'x)", "error: does not recognize `greaterThanOrEqual:'"},
        {"(setq n 5) (cons (++ n) n)", "(6 . 6)"},
        {"(setq n 5 m 1) (cons (-- n m) (cons n m))", "(0 4 . 0)"},
        {"(setq m nil) (++ m)", "nil"},
        {"(++ unbound-counter-x)", "error: symbol without variable value"},
        {"(++)", "error: bad number of arguments: (1, 0, -2)"},
    };
    check(cases, std::size(cases));
}

// Forms that must not be evaluated are checked through a side effect: s stays 0 only if and stops
// at nil before reaching the setq. The while row returns the value of its last body form, so i
// ends at 3 and the result is 30.
TEST_F(Builtins, Control) {
    // A setq with an odd number of arguments gives the last symbol nil, which is why (cons a b)
    // prints as (1) after (setq a 1 b).
    const Case cases[] = {
        {"(and)", "t"},
        {"(or)", "nil"},
        {"(and 1 2)", "2"},
        {"(setq s 0) (and 1 nil (setq s 1)) s", "0"},
        {"(setq s 0) (cons (or nil 3 (setq s 2)) s)", "(3 . 0)"},
        {"(if nil 1 2 3)", "3"},
        {"(if nil 1)", "nil"},
        {"(if 0 1 2)", "1"},
        {"(if 1)", "error: bad number of arguments: (2, 1, -2)"},
        {"(cond (nil 1) (2))", "2"},
        {"(cond ((= 1 1) 'a 'b))", "b"},
        {"(cond (nil 1))", "nil"},
        {"(cond)", "nil"},
        {"(while nil 1)", "nil"},
        {"(setq i 0) (while (< i 3) (setq i (+ i 1)) (* i 10))", "30"},
        {"(while)", "error: bad number of arguments: (1, 0, -2)"},
        {"(progn)", "nil"},
        {"(progn 1 2)", "2"},
        {"(quote (a b))", "(a b)"},
        {"(setq a 1 b) (cons a b)", "(1)"},
        {"(setq a 1 b)", "nil"},
        {"(setq)", "nil"},
        {"(setq t 1)", "error: attempt to set read-only symbol"},
        {"(setq 5 1)", "error: does not recognize `setVarValue:'"},
        {"(catch 'x (while t (throw 'x 'done)))", "done"},
        {"(catch 'x (mapcar (lambda (e) (if (= e 2) (throw 'x e))) '(1 2 3)))", "2"},
        {"(floatp (time (+ 1 2)))", "t"},
        {"(time)", "error: bad number of arguments: (1, 0, -2)"},
    };
    check(cases, std::size(cases));
}

// The rows with a set to 10 separate the two forms. In let the value of b is computed before the
// new a is bound, giving 10; let* binds a first, giving 1. Either way the outer value comes back
// afterwards, and a symbol that was unbound before the let is unbound again.
TEST_F(Builtins, Bindings) {
    // The index in a let error counts bindings from 0, so a bad second binding is reported as #1.
    // The let* message carries no index.
    const Case cases[] = {
        {"(let () x)", "error: bad #arguments to let"},
        {"(let)", "error: bad #arguments to let"},
        {"(let* () x)", "error: bad #arguments to let*"},
        {"(let (a (b 2)) (cons a b))", "(nil . 2)"},
        {"(let ((a 1 2)) a)", "error: multiform let binding #0"},
        {"(let ((x 1) (y 2 3)) x)", "error: multiform let binding #1"},
        {"(let* ((a 1 2)) a)", "error: multiform let* binding"},
        {"(setq a 10) (let ((a 1) (b a)) b)", "10"},
        {"(setq a 10) (let* ((a 1) (b a)) b)", "1"},
        {"(setq a 10) (let ((a 1)) (setq a 2)) a", "10"},
        {"(let ((unbound-let-x 1)) unbound-let-x)", "1"},
        {"(let ((unbound-let-x 1)) 2) (boundp 'unbound-let-x)", "nil"},
        {"(let ((t 1)) t)", "error: attempt to set read-only symbol"},
        {"(let ((1 2)) 3)", "error: does not recognize `pushVarValue:'"},
        {"(let (a) 1 2 3)", "3"},
    };
    check(cases, std::size(cases));
}

// Rows here depend on earlier ones: sq must be defined before (sq 4) is evaluated. The eq rows
// test identity, not value, so two readings of 5 are the same object while two readings of 10 are
// not.
TEST_F(Builtins, ListsAndFunctions) {
    // The row with l1 shows that nconc changes its list in place: after the call l1 itself is (1
    // 2), not just the returned list. Null arguments are skipped wherever they stand.
    const Case cases[] = {
        {"(car nil)", "nil"},
        {"(cdr '(1 2))", "(2)"},
        {"(car 5)", "error: does not recognize `car'"},
        {"(cons 1 '(2))", "(1 2)"},
        {"(cons)", "error: bad number of arguments: (2, 0, 2)"},
        {"(defun sq (x) (* x x))", "sq"},
        {"(sq 4)", "16"},
        {"(defun)", "error: bad number of arguments: (2, 0, -2)"},
        {"(lambda (x) (+ x 1))", "(lambda (x) (+ x 1))"},
        {"((lambda (x) (+ x 1)) 1)", "2"},
        {"(eq 'a 'a)", "t"},
        {"(eq \"a\" \"a\")", "nil"},
        {"(eq 5 5)", "t"},
        {"(eq 10 10)", "nil"},
        {"(not nil)", "t"},
        {"(not 0)", "nil"},
        {"(eq (intern \"abc\") 'abc)", "t"},
        {"(intern 5)", "error: symbol name is not a string: 5"},
        {"(intern nil)", "error: symbol name is not a string: nil"},
        {"(mapcar (lambda (x) (* x 2)) '(1 2 3))", "(2 4 6)"},
        {"(mapcar 'car '((1) (2)))", "(1 2)"},
        {"(mapcar '1+ (vector 1 2))", "(2 3)"},
        {"(mapcar 'car nil)", "nil"},
        // A list is mapped from its last element, a vector from its first.
        {"(setq log nil) (mapcar (lambda (x) (setq log (cons x log))) '(1 2 3)) log", "(1 2 3)"},
        {"(setq log nil) (mapcar (lambda (x) (setq log (cons x log))) (vector 1 2 3)) log",
         "(3 2 1)"},
        {"(mapcar (lambda (x) x) '(a (b)))", "(a (b))"},
        {"(setq l1 (cons 1 nil)) (cons (nconc nil l1 nil '(2)) l1)", "((1 2) 1 2)"},
        {"(nconc)", "nil"},
        {"(nconc nil nil)", "nil"},
        // Only a list receives nconc:; a last atom ends the list.
        {"(nconc nil 5)", "5"},
        {"(nconc '(1) nil 5)", "(1 . 5)"},
        {"(nconc '(1) 5 '(2))", "error: does not recognize `nconc:'"},
        {"(vector 1 2)", "(ZSVector 1 2)"},
        {"(vector)", "(ZSVector)"},
        {"(range 5)", "(5, -1)"},
        {"(range 1 2)", "(1, 2)"},
        {"(range 1 2 9)", "(1, 8)"},
        {"(range)", "(0, -1)"},
        {"(eq (range) (range))", "t"},
        {"(range 1 2 3 4)", "error: bad number of arguments: (0, 4, 3)"},
        {"(eval-string \"(+ 1 2) (* 3 4)\")", "12"},
        {"(eval-string \"\")", "nil"},
        {"(eval-string \")\")", "error: 0: unbalanced parenthesis"},
        {"(sleep 0)", "nil"},
        {"(sleep -1)", "nil"},
        {"(garbage-collect 10)", "nil"},
        {"(integerp (random))", "t"},
        {"(random 1)", "error: bad number of arguments: (0, 1, 0)"},
    };
    check(cases, std::size(cases));
}

// Mapping a list far longer than the C stack could recurse over.
TEST_F(Builtins, MapcarOfALongList) {
    ZSLocal<ZSObject> list;
    // Each cons goes on the front, so the head holds the value of the last step: 299999 % 3 is 2.
    for (int i = 0; i < 300000; i++)
        list = ZSCons::cons(zs_small_integers[i % 3], list);
    // Binding the list to a symbol is what lets the Lisp text below refer to a list built in C++.
    intern_c_string("long-list")->setVarValue(list);
    // The result is kept in a variable so that the next call can look at its head without mapping
    // again.
    EXPECT_EQ(lisp("(setq mapped (mapcar '1+ long-list)) (objectLength mapped)"), "300000");
    // The head of the source list is 2, so 1+ must give 3; this also catches a result built in
    // reverse order, whose head would be 1.
    EXPECT_EQ(lisp("(car mapped)"), "3");
    // Both symbols would otherwise keep 300000 cells each reachable after the test.
    intern_c_string("long-list")->setVarValue(nullptr);
    intern_c_string("mapped")->setVarValue(nullptr);
}

TEST_F(Builtins, FormacAndEnvironment) {
    const Case cases[] = {
        {"(formac nil \"%d-%@-%#\" 5 \"x\" \"y\")", "\"5-x-\\\"y\\\"\""},
        {"(formac nil \"\")", "\"\""},
        {"(formac nil)", "error: bad number of arguments: (2, 1, -1)"},
        {"(getenv \"ZS_TEST_VARIABLE\")", "\"value\""},
        {"(getenv \"ZS_NO_SUCH_VARIABLE\")", "nil"},
    };
    // The variable must be set before check runs, since getenv looks it up when its row is
    // evaluated. The final 1 replaces a value inherited from the shell.
    setenv("ZS_TEST_VARIABLE", "value", 1);
    check(cases, std::size(cases));
    // formac to t writes on the standard output and answers that stream.
    testing::internal::CaptureStdout();
    std::string value = lisp("(eq (formac t \"%d\" 5) *standard-out*)");
    // Pushes out whatever stdio still buffers, so that the captured text is complete when it is
    // read on the next line.
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "5");
    EXPECT_EQ(value, "t");
}

TEST_F(Builtins, FdStream) {
    char dir[] = "/tmp/zs-fd-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so dir must be a writable array. The
    // paths below are built from it, hence the assertion that stops the test on failure.
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string file = std::string(dir) + "/out";
    // The mask decides the permissions of new files, so it is fixed here to make the modes below
    // independent of the user's setting. The old one is kept because it belongs to the whole
    // process.
    mode_t mask = umask(022);
    EXPECT_EQ(lisp("(setq fd (fd-stream \"" + file +
                   "\" '(o-wronly o-creat)))"
                   "(formac fd \"hello %d\" 7) nil"),
              "nil");
    // The variable fd still holds the stream at this point, so the text has to be in the file
    // without the stream being closed.
    std::ifstream in(file);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "hello 7");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // st_mode also carries the file type, so only the permission bits are compared. No mode was
    // passed, and under mask 022 the file must come out as 0644.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    std::string second = std::string(dir) + "/mode";
    // The mode is written in decimal: 384 is 6 * 64, which is octal 0600. Mask 022 takes no bits
    // away from it.
    lisp("(fd-stream \"" + second + "\" '(o-rdwr o-creat o-trunc) 384)");
    ASSERT_EQ(stat(second.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    umask(mask);
    // o-wronly is accepted before o-nonblock is refused, so the message names the offending flag
    // and not the first in the list.
    EXPECT_EQ(message_text(lisp("(fd-stream \"x\" '(o-wronly o-nonblock))")),
              "error: o-nonblock: bad fd-stream flag");
    EXPECT_EQ(message_text(lisp("(fd-stream \"x\" '(o-noctty))")),
              "error: o-noctty: bad fd-stream flag");
    EXPECT_EQ(message_text(lisp("(fd-stream \"x\" '(5))")), "error: 5: bad fd-stream flag");
    // The files go first because rmdir removes only an empty directory.
    unlink(file.c_str());
    unlink(second.c_str());
    rmdir(dir);
}

TEST_F(Builtins, Exit) {
    // EXPECT_EXIT evaluates the form in a child process, so the exit does not end the test
    // program. Without an argument the status is 0.
    EXPECT_EXIT(eval_text("(exit)"), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(eval_text("(exit 3)"), testing::ExitedWithCode(3), "");
    // A fraction is an ordinary Lisp error and does not exit, so this case can run in the test
    // process itself.
    EXPECT_EQ(message_text(lisp("(exit 1.5)")), "error: not an int number (encoding=`d')");
}

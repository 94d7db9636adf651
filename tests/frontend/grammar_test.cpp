// The grammar and the declaration operations: kelc on small units, with
// its diagnostics compared line for line.
#include <gtest/gtest.h>

#include "frontend_support.h"

namespace {

// Unit u gives kelc two classes to work with: X, which the cases write, and Y, which stays empty
// unless a test replaces its files. The unit names just the .t files; the interfaces sit beside
// them as x.j and y.j. Expected messages spell these names out (u.X, u.Y, DIR/x.j), so renaming
// the unit, a class or a file here breaks the expected texts throughout.
const char unit_file[] = "unit u\nuses kal;\nclass X file \"x.t\";\nclass Y file \"y.t\";\nend;\n";
// Y has no methods or variables of its own, so a case can name it as a super of X or as an
// argument type without Y adding any diagnostics.
const char empty_y[] = "interface class Y : State end;\ninterface instance Y end;\n";
const char empty_y_t[] = "implementation class Y end;\nimplementation instance Y end;\n";

// One compilation of X and what it must print. The members are borrowed pointers: whoever builds a
// Case from a std::string has to keep that string alive and unchanged until check or compile
// returns. The diagnostics are the complete standard error text, context lines and final newline
// included, with the scratch path already written as DIR. An empty string means a silent run with
// status 0.
struct Case {
    const char* name;
    const char* interface;
    const char* implementation;
    const char* diagnostics;
};

// The diagnostics of compiling x.t, with the scratch directory written DIR.
RunResult compile(const Scratch& s, const Case& c, std::vector<std::string> extra = {}) {
    // The five files are written anew on each call, so anything a test put into x.j, x.t, y.j or
    // y.t beforehand is lost. A test that needs a different Y must change y.j or y.t after this
    // call and then run kelc again itself.
    s.write("u.u", unit_file);
    s.write("x.j", c.interface);
    s.write("x.t", c.implementation);
    s.write("y.j", empty_y);
    s.write("y.t", empty_y_t);
    std::vector<std::string> args = {"-u", "u", "x.t"};
    // Extra options go to the front, ahead of "-u u x.t", so {"-Wno-empty"} gives "-Wno-empty -u u
    // x.t".
    args.insert(args.begin(), extra.begin(), extra.end());
    RunResult r = s.kelc(args);
    // The scratch directory differs from run to run, so its path is replaced before any
    // comparison. With a directory /tmp/k1, "/tmp/k1/x.j:3: ..." becomes "DIR/x.j:3: ...". The
    // search starts from the beginning after each replacement and ends because "DIR" does not
    // bring the path back. Only err is rewritten; out keeps the real path.
    for (size_t at; (at = r.err.find(s.dir())) != std::string::npos;)
        r.err.replace(at, s.dir().size(), "DIR");
    return r;
}

// 1 when some line is an error: neither a warning nor a context line.
int expected_status(const std::string& diagnostics) {
    // The status is worked out from the expected text, so a case doesn't have to state it. In
    // "static method in a class" two lines end in a colon and two hold ": warning: ", which gives
    // 0. In "static in an instance" the second line is neither, which gives 1. A note such as
    // "previous declaration was here" counts as an error too, which is harmless after a real error
    // but would give 1 if it followed only a warning.
    size_t start = 0;
    // Only text closed by a newline is looked at, so expected diagnostics must end in one. A line
    // must also hold at least one character, because back() has no meaning on an empty string.
    for (size_t end; (end = diagnostics.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = diagnostics.substr(start, end - start);
        if (line.find(": warning: ") == std::string::npos && line.back() != ':') return 1;
    }
    return 0;
}

void check(const Case& c, std::vector<std::string> extra = {}) {
    // Each case gets a directory of its own, so no generated file or changed unit reaches the next
    // case and the order of the cases does not matter.
    Scratch s;
    RunResult r = compile(s, c, extra);
    // The comparison is exact: an additional message, a missing one or a different order fails the
    // case. Both checks are EXPECT, so a wrong text still lets the status be checked and the
    // remaining cases run, and the case name tells which row of a table failed.
    EXPECT_EQ(r.err, c.diagnostics) << c.name;
    EXPECT_EQ(r.status, expected_status(c.diagnostics)) << c.name;
}

// The smallest implementation of X, for cases whose diagnostics come from the interface. Several
// of those interfaces declare methods that this text does not define, as "duplicate method" does
// with f, and the expected text there holds only the interface's messages.
const char plain_t[] = "implementation class X end;\nimplementation instance X end;\n";

} // namespace

TEST(Grammar, SyntaxErrorsRecoverAndGoOn) {
    const Case cases[] = {
        {"two errors, each with its line",
         "interface class X : State end;\n"
         "interface instance X\n"
         "  int a int;\n"
         "  int fine;\n"
         "  void b int x int;\n"
         "end;\n",
         plain_t,
         // Recovery reduces the error rule once for the error and once more
         // for the token it discards.
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:3: parse error at `;' (parse error, expecting `IDENTIFIER' or `'('')\n"
         "DIR/x.j:3: parse error at `;'\n"
         "DIR/x.j:3: parse error at `;'\n"
         "DIR/x.j:5: parse error at `;' (parse error)\n"
         "DIR/x.j:5: parse error at `;'\n"
         "DIR/x.j:5: parse error at `;'\n"},
        {"missing semicolon after end",
         "interface class X : State end\ninterface instance X end;\n", plain_t,
         "DIR/x.j:2: parse error at `interface' (parse error, expecting `';'')\n"
         "DIR/x.j:2: `;' expected\n"},
        // Outside an extension nothing recovers: the rest of the file is lost.
        {"stray characters", "interface class X : State end;\n@ interface instance X end;\n",
         plain_t,
         "DIR/x.j:2: parse error at `@' (parse error, expecting `$' or `IMPLEMENTATION' or "
         "`INTERFACE' or `C_LITERAL')\n"
         "kelc: DIR/x.j fails to define or declare main extension of instance u.X\n"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(Grammar, Qualifiers) {
    // The rows keep two outcomes apart. A qualifier that merely has no effect is a warning and
    // leaves the status at 0; one that is forbidden, repeated or in conflict is an error. A
    // warning is given per file, so a static method in both the interface and the implementation
    // is warned about twice, once under each file's context line. Doubling is worded differently
    // by qualifier: `public public' is a conflict, while `mutable mutable', `static static' and
    // `deferred deferred' are repeats.
    const Case cases[] = {
        {"static in an instance",
         "interface class X : State end;\ninterface instance X\n  static int f;\nend;\n", plain_t,
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:3: static qualifier only allowed in classes\n"},
        {"static method in a class",
         "interface class X : State\n  static int f;\nend;\n"
         "interface instance X end;\n",
         "implementation class X static int f { } end;\nimplementation instance X end;\n",
         "DIR/x.j: in main extension of class u.X:\n"
         "DIR/x.j:2: warning: inapplicable static qualifier ignored\n"
         "DIR/x.t: in main extension of class u.X:\n"
         "DIR/x.t:1: warning: inapplicable static qualifier ignored\n"},
        {"repeats and conflicts",
         "interface class X : State end;\ninterface instance X\n"
         "  public public int a;\n  redefine redeclare int b;\n  mutable mutable int c;\n"
         "  public private int d;\nend;\n",
         plain_t,
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:3: conflicting qualifiers for `public'\n"
         "DIR/x.j:4: conflicting qualifiers for `redeclare'\n"
         "DIR/x.j:5: `mutable' repeated\n"
         "DIR/x.j:5: warning: inapplicable mutable qualifier ignored\n"
         "DIR/x.j:6: conflicting qualifiers for `private'\n"},
        {"repeated static and deferred",
         "interface class X : State\n{\n  static static int v;\n}\nend;\n"
         "interface instance X\n  deferred deferred int g;\nend;\n",
         "implementation class X\n{\n  static int v;\n}\nend;\nimplementation instance X end;\n",
         "DIR/x.j: in main extension of class u.X:\n"
         "DIR/x.j:3: `static' repeated\n"
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:7: `deferred' repeated\n"},
        // A foreign class's method takes its text; giving it again only warns.
        {"repeated foreign qualifier", "interface extern class X\n  extern int f;\nend;\n",
         "implementation class X\n  int f;\nend;\n",
         "DIR/x.j: in main extension of class u.X:\n"
         "DIR/x.j:2: warning: repeated foreign qualifier\n"},
        {"qualifiers of a header",
         "interface deferred class X : State end;\ninterface instance X end;\n", plain_t,
         "DIR/x.j:1: warning: inapplicable deferred qualifier ignored\n"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(Grammar, Declarations) {
    const Case cases[] = {
        {"unknown supers",
         "interface class X : Nope, zz.Gone, kal.Lost end;\ninterface instance X end;\n", plain_t,
         "DIR/x.j: in main extension of class u.X:\n"
         "DIR/x.j:1: inventing class `Nope'\n"
         "DIR/x.j:1: inventing class `zz.Gone'\n"
         "DIR/x.j:1: unknown unit `zz'\n"
         "DIR/x.j:1: inventing class `kal.Lost'\n"},
        {"redeclaration of a class",
         "interface class X : State end;\ninterface class X end;\ninterface instance X end;\n",
         plain_t, "DIR/x.j:2: redeclaration of class u.X\n"},
        {"instance before its class", "interface instance X end;\ninterface class X : State end;\n",
         plain_t,
         "DIR/x.j:1: declaration of class u.X should preceed declaration of instance u.X\n"},
        {"extension nobody declared",
         "interface class X : State end;\ninterface instance X end;\n"
         "interface instance X extension Extra end;\n",
         plain_t, "DIR/x.j:3: inventing instance u.X(Extra)\n"},
        {"duplicate method",
         "interface class X : State end;\ninterface instance X\n  int f;\n  int f;\nend;\n",
         plain_t,
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:4: duplicate declaration of identical method\n"
         "DIR/x.j:3: previous declaration was here\n"},
        {"redefinitions", "interface class X : State end;\ninterface instance X\n  int f;\nend;\n",
         "implementation class X end;\nimplementation instance X\n  int f { }\n  int f { }\n"
         "end;\nimplementation class X end;\n",
         "DIR/x.t: in main extension of instance u.X:\n"
         "DIR/x.t:4: redefinition of prototypicially identical method\n"
         "DIR/x.t:3: previous definition was here\n"
         "DIR/x.t:6: redefinition of class u.X\n"
         "DIR/x.j:1: previous definition of class u.X was here\n"},
        {"local instance variable",
         "interface class X : State end;\ninterface instance X\n{\n  local int v;\n}\nend;\n",
         plain_t,
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:4: non-static or non-class variable can't be local\n"},
        {"typedef", "interface class X : State end;\ninterface instance X\n  typedef int t\nend;\n",
         plain_t,
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:3: typedef `t' is not supported\n"},
        {"definition without declaration",
         "interface class X : State end;\ninterface instance X end;\n",
         "implementation class X end;\nimplementation instance X\n  int g { }\nend;\n",
         "DIR/x.t: in main extension of instance u.X:\n"
         "DIR/x.t:3: definition of undeclared method <int> `g' <void>\n"},
        {"definition missing",
         "interface class X : State end;\ninterface instance X\n  int g;\nend;\n",
         "implementation class X end;\nimplementation instance X\n  int g;\nend;\n",
         "DIR/x.t: in main extension of instance u.X:\n"
         "DIR/x.t:3: method definition missing\n"},
        {"super missing from the interface",
         "interface class X : State end;\ninterface instance X end;\n",
         "implementation class X : Y end;\nimplementation instance X end;\n",
         "DIR/x.t: in main extension of class u.X:\n"
         "DIR/x.j:2: instance u.Y: super indication was absent in interface\n"},
        // A redeclaration waits for its variable; one that never comes is
        // the user's error at the redeclaration.
        {"redeclaration of a variable nobody declared",
         "interface class X : State end;\ninterface instance X\n{\n  redeclare X v;\n}\nend;\n",
         plain_t, "DIR/x.j:4: no variable `v' to redeclare\n"},
        // A constant naming another constant shares its value: the unknown
        // name in it is reported once, and the run has no internal error.
        {"constant naming a constant with an unknown name",
         "interface class X : State\n{\n  const k = nosuch;\n  const j = k;\n}\nend;\n"
         "interface instance X end;\n",
         plain_t, "DIR/x.j:3: undeclared variable `nosuch'\n"},
        // A constant, a literal and a value are no variables: a store into
        // one is refused where it is written.
        {"stores into what is no variable",
         "interface class X : State\n{\n  const k = 5;\n}\nend;\ninterface instance X\n  int f;\n"
         "end;\n",
         "implementation class X end;\nimplementation instance X\n  int f\n  {\n    int v;\n    k "
         "= 4;\n"
         "    3 = 4;\n    [self f] = 2;\n    (k, v) = (1, 2);\n    return k;\n  }\nend;\n",
         "DIR/x.t: in main extension of instance u.X:\n"
         "DIR/x.t:6: invalid lhs\nDIR/x.t:7: invalid lhs\nDIR/x.t:8: invalid lhs\n"
         "DIR/x.t:9: invalid lhs\n"},
        {"variable missing from the interface",
         "interface class X : State end;\ninterface instance X end;\n",
         "implementation class X end;\nimplementation instance X\n{\n  int v;\n}\nend;\n",
         "DIR/x.t: in main extension of instance u.X:\n"
         "DIR/x.t:4: declaration of v not found in interface\n"},
        // Names of a tuple: the arguments of a tuple type and the results.
        {"tuple of names",
         "interface class X : State end;\ninterface instance X\n  int add (int, int) (x, y);\n"
         "  (int, int) (q, r) split int a;\nend;\n",
         "implementation class X end;\nimplementation instance X\n"
         "  int add (int, int) (x, y) { return x + y; }\n"
         "  (int, int) (q, r) split int a { q = a; r = a + 1; }\nend;\n",
         ""},
        {"tuple of names that does not fit",
         "interface class X : State end;\ninterface instance X\n"
         "  int three (int, int) (x, y, z);\n  int one (int, int) x;\n"
         "  (int, int) (q) half int a;\nend;\n",
         plain_t,
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:3: number of elements (3) does not match type (2)\n"
         "DIR/x.j:4: attempt to declare `x' with tuple type\n"
         "DIR/x.j:5: count mismatch in return value names\n"},
        // A nested tuple result has a variable per flat element; a name
        // cannot stand for a tuple.
        {"named nested tuple result and argument",
         "interface class X : State end;\ninterface instance X\n"
         "  ((int, int), int) (p, q) pair;\n  int add ((int, int), int) (r, s);\nend;\n",
         plain_t,
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:3: attempt to declare `p' with tuple type\n"
         "DIR/x.j:4: attempt to declare `r' with tuple type\n"},
        // No C type returns a dynamic result: only a foreign method has one.
        {"body of a dynamic result",
         "interface class X : State end;\ninterface instance X\n  dynamic dyn int x;\n"
         "  extern dynamic ext int x;\nend;\n",
         "implementation class X end;\nimplementation instance X\n  dynamic dyn int x\n  {\n"
         "  }\n  extern dynamic ext int x;\nend;\n",
         "DIR/x.t: in main extension of instance u.X:\n"
         "DIR/x.t:4: definition of method with dynamic result type\n"},
        // From a dynamic argument on, the C function takes its arguments as
        // "...": a use by name is an error, not C that gcc rejects; an
        // argument that could not be built leaves its selector dynamic.
        {"arguments from a dynamic one on",
         "interface class X : State end;\ninterface instance X\n  int f dynamic x and int y;\n"
         "  int g int a;\nend;\n",
         "implementation class X end;\nimplementation instance X\n  int f dynamic x and int y\n"
         "  {\n    return x;\n  }\n  int g int a\n  {\n    return a + [self f a and a]"
         " + [self f () and 2];\n  }\nend;\n",
         "DIR/x.t: in main extension of instance u.X:\n"
         "DIR/x.t:5: argument `x' lies in the variable part of the argument list (from a dynamic "
         "argument on)\n"
         "DIR/x.t:9: missing expression\n"},
        {"tuple result after a dynamic argument",
         "interface class X : State end;\ninterface instance X\n  (int, int) f dynamic x;\n"
         "  extern (int, int) g dynamic x;\nend;\n",
         "implementation class X end;\nimplementation instance X\n  (int, int) (a, b) f dynamic x\n"
         "  {\n    b = 2;\n  }\n  extern (int, int) g dynamic x;\nend;\n",
         "DIR/x.t: in main extension of instance u.X:\n"
         "DIR/x.t:4: definition of method with dynamic argument and tuple result\n"},
        {"argument after a dynamic one, in a condition",
         "interface class X : State end;\ninterface instance X\n  int f dynamic x and int y\n"
         "    pre y > 0;\nend;\n",
         "implementation class X end;\nimplementation instance X\n  int f dynamic x and int y\n"
         "  {\n    return y;\n  }\nend;\n",
         "DIR/x.j: in main extension of instance u.X:\n"
         "DIR/x.j:4: argument `y' lies in the variable part of the argument list (from a dynamic "
         "argument on)\n"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(Grammar, SupersAndRedeclarations) {
    // The first row writes `posing Y' in the interface and plain `Y' in the implementation; the
    // two lists still count as the same supers. The second repeats Y within one list, which is a
    // warning, so the status stays 0. The name parts row must be silent in both files, since a
    // word taken as a keyword in either would break the declaration or its match with the
    // definition.
    const Case cases[] = {
        // The implementation repeats the interface's supers: no warning.
        {"supers repeated by the implementation",
         "interface class X : State, posing Y end;\ninterface instance X end;\n",
         "implementation class X : State, Y end;\nimplementation instance X end;\n", ""},
        {"super repeated in one list", "interface class X : Y, Y end;\ninterface instance X end;\n",
         plain_t,
         "DIR/x.j: in main extension of class u.X:\n"
         "DIR/x.j:1: warning: instance u.X: repeated immediate super instance u.Y\n"},
        // Keywords, basic type names and class names are name parts.
        {"name parts",
         "interface class X : State end;\ninterface instance X\n"
         "  int do int a end int b class Y c int: int d : int e;\n  void Y;\nend;\n",
         "implementation class X end;\nimplementation instance X\n"
         "  int do int a end int b class Y c int: int d : int e { }\n  void Y { }\nend;\n",
         ""},
    };
    for (const Case& c : cases)
        check(c);
    // Redeclaring an inherited method warns only with -Wredeclare.
    const char y_with_method[] =
        "interface class Y : State end;\ninterface instance Y\n  int h;\nend;\n";
    // One directory serves the rest of this test, because the same files are compiled twice with
    // different options.
    Scratch s;
    Case redeclared = {"", "interface class X : Y end;\ninterface instance X\n  int h;\nend;\n",
                       "implementation class X end;\nimplementation instance X int h { } end;\n",
                       ""};
    // This run is needed for the files it writes. It also puts the empty y.j in place, so the
    // version of Y that declares h has to be written after it; the other way round the method
    // would be overwritten and X would have nothing to redeclare.
    RunResult quiet = compile(s, redeclared);
    s.write("y.j", y_with_method);
    // Now X inherits h from Y and declares it again without a qualifier. By default this passes in
    // silence, and the output must be completely empty.
    quiet = s.kelc({"-u", "u", "x.t"});
    EXPECT_EQ(quiet.err, "");
    RunResult loud = s.kelc({"-Wredeclare", "-u", "u", "x.t"});
    EXPECT_NE(loud.err.find("x.j:3: warning: unqualified redeclaration of undeferred method\n"),
              std::string::npos)
        << loud.err;
    EXPECT_NE(loud.err.find("y.j:3: previous declaration was here\n"), std::string::npos);
}

TEST(Grammar, MethodBodies) {
    auto body = [](const char* name, const char* statements, const char* diagnostics) {
        // Both strings are overwritten by each call, so the c_str() pointers placed in the Case
        // hold only until the next call. That is enough here, because check has finished with them
        // when it returns.
        static std::string interface, implementation;
        interface = "interface class X : State end;\ninterface instance X\n  void f;\nend;\n";
        implementation = std::string("implementation class X end;\nimplementation instance X\n"
                                     "  void f\n  {\n") +
                         statements + "\n  }\nend;\n";
        check({name, interface.c_str(), implementation.c_str(), diagnostics});
    };
    // This ends right before the line number, so a row continues with "5: ..." for its first
    // message. The context line is printed once for the extension; later messages in the same row
    // spell out DIR/x.t themselves.
    const char* at = "DIR/x.t: in main extension of instance u.X:\nDIR/x.t:";
    // The diagnostics are a std::string because the rows join them from the common prefix and
    // their own text. The table outlives the loop, so the pointer taken from a row stays valid
    // while it is checked.
    struct Row {
        const char* name;
        const char* statements;
        std::string diagnostics;
    };
    const Row rows[] = {
        {"empty statement", "    ;", std::string(at) + "5: warning: empty expression\n"},
        {"undeclared name, reported once", "    zz;\n    zz;",
         std::string(at) + "5: undeclared variable `zz'\nDIR/x.t:5: inventing `instance "
                           "_builtin_.Top zz'\n"},
        {"selector from a string", "    selector s = selector (\"v_f\");",
         std::string(at) + "5: warning: obsolete selector syntax\n"},
        {"selector literal", "    selector s = selector (void f);", ""},
        {"cast of a selector literal", "    int s = int (void f);",
         std::string(at) + "5: invalid cast\n"},
        {"cast of super", "    int s = int (super);",
         std::string(at) + "5: cast of super not allowed\n"},
        {"value of a void method", "    = 1;",
         std::string(at) + "5: warning: setting void return value has no effect\n"},
        {"two catch tags", "    catch (self; self) 1;",
         std::string(at) + "5: too many elements in catch tag\n"},
        // A local is one variable: a tuple type needs a tuple of variables.
        {"locals of a tuple type",
         "    (long, double) t;\n    (int, (int, int)) u = (1, (2, 3)), v;\n"
         "    { ((int, int)) w = (4, 5); }\n    (int) one = 6;",
         std::string(at) + "5: attempt to declare `t' with tuple type\n"
                           "DIR/x.t:6: attempt to declare `u' with tuple type\n"
                           "DIR/x.t:6: attempt to declare `v' with tuple type\n"
                           "DIR/x.t:7: attempt to declare `w' with tuple type\n"
                           "DIR/x.t:7: warning: compound without value\n"},
        {"local of a tuple type assigned to variables",
         "    (long, double) t = (1l, 2.5d);\n    long a;\n    double b;\n    (a, b) = t;",
         std::string(at) + "5: attempt to declare `t' with tuple type\n"
                           "DIR/x.t:8: undeclared variable `t'\n"
                           "DIR/x.t:8: inventing `instance _builtin_.Top t'\n"
                           "DIR/x.t:8: unable to deduce type of expression\n"
                           "DIR/x.t:8: in context of possible types: (long, double)\n"},
        // A protection is read before its function's block is made: the
        // jumps that leave it are known as its C is written.
        {"break out of a protection", "    int n;\n    for (;;) unwind ({ if (n) break; }) 0;",
         std::string(at) + "6: `break' cannot leave a handler or an unwind protection\n"},
        {"return out of a protection", "    unwind ({ return; }) 0;",
         std::string(at) + "5: `return' cannot leave a handler or an unwind protection\n"},
        {"jumps in a loop of a protection",
         "    int n;\n    for (;;) unwind ({ while (n) { if (n > 2) break; n--; continue; } }) 0;",
         ""},
        // Each error is recovered at a statement's semicolon, which the
        // grammar then also takes for empty statements.
        {"two syntax errors in a body",
         "    int a;\n    a = 1 +;\n    a = 2;\n    a = * 3;\n    a = 4;",
         std::string(at) +
             "6: parse error at `;' (parse error)\nDIR/x.t:6: `;' expected\n"
             "DIR/x.t:6: warning: empty expression\nDIR/x.t:6: warning: empty expression\n"
             "DIR/x.t:8: parse error at `*' (parse error)\nDIR/x.t:8: `;' expected\n"
             "DIR/x.t:8: warning: empty expression\nDIR/x.t:8: `;' expected\n"
             "DIR/x.t:8: warning: empty expression\n"},
    };
    for (const Row& r : rows)
        body(r.name, r.statements, r.diagnostics.c_str());
    static const char quiet_t[] = "implementation class X end;\nimplementation instance X\n"
                                  "  void f\n  {\n    ;\n  }\nend;\n";
    // The same lone semicolon gives a warning in the first row of the table above; with the option
    // the output must be empty. It calls check directly because the body helper has no way to pass
    // options.
    check({"empty statement, quiet",
           "interface class X : State end;\ninterface instance X\n  void f;\nend;\n", quiet_t, ""},
          {"-Wno-empty"});
}

// A conditional whose branches have no common type is void, and so is a
// void method's value: !, == and != have methods for void, but no C value
// to take. The branches of an operand share a type only when both answer
// it: an invocation answers its own type, int, where a variable of type
// int also answers long.
TEST(Grammar, VoidOperands) {
    // `pick' supplies an int from an invocation and `nothing' a void value. The argument i of f
    // supplies an int variable, the operand whose type can also be taken as long.
    const char* interface = "interface class X : State end;\ninterface instance X\n"
                            "  int pick double a;\n  void nothing;\n  void f int i;\nend;\n";
    auto body = [&](const char* name, const char* statement, const char* diagnostics) {
        static std::string implementation;
        implementation = std::string("implementation class X end;\nimplementation instance X\n"
                                     "  int pick double a\n  {\n    return 1;\n  }\n"
                                     "  void nothing\n  {\n  }\n  void f int i\n  {\n    ") +
                         statement + "\n  }\nend;\n";
        check({name, interface, implementation.c_str(), diagnostics});
    };
    const std::string at = "DIR/x.t: in main extension of instance u.X:\nDIR/x.t:12: ";
    struct Row {
        const char* name;
        const char* statement;
        std::string diagnostics;
    };
    // In "void conditionals compared" the left side pairs an int invocation with a long and the
    // right side a long with `3 >> i'; neither pair has a common type, so both sides are void and
    // `!=' is named. If only one side is void, no method for `!=' fits and the type cannot be
    // deduced. With `i' in place of the invocation both branches can be long and the comparison
    // passes. The loop test is reported for `!' although the source has none, because the test is
    // negated on its way to C.
    const Row rows[] = {
        {"void literals compared", "boolean b = void == void;",
         at + "void value used as operand of `=='\n"},
        {"void method values compared", "boolean b = [self nothing] != [self nothing];",
         at + "void value used as operand of `!='\n"},
        {"negated void", "boolean b = !void;", at + "void value used as operand of `!'\n"},
        {"void loop test", "while ([self nothing]) i++;",
         at + "void value used as operand of `!'\n"},
        {"void conditionals compared",
         "boolean b = ((i > 1) ? [self pick 100.0d] : (i | 23l)) != ((i > 1) ? 1l : (3 >> i));",
         at + "void value used as operand of `!='\n"},
        {"void conditional compared with a long",
         "boolean b = ((i > 1) ? [self pick 100.0d] : 23l) != 1l;",
         at + "unable to deduce type of expression\nDIR/x.t:12: in context of possible types: "
              "boolean\n"},
        {"void conditional compared with a long conditional",
         "boolean b = ((i > 1) ? [self pick 100.0d] : 23l) != ((i > 1) ? 1l : 3l);",
         at + "unable to deduce type of expression\nDIR/x.t:12: in context of possible types: "
              "boolean\n"},
        {"conditionals of long compared", "boolean b = ((i > 1) ? i : 23l) != ((i > 1) ? 1l : 3);",
         ""},
        {"conditional with an invocation where long is expected",
         "long l = (i > 1) ? [self pick 100.0d] : 23l;", ""},
    };
    for (const Row& r : rows)
        body(r.name, r.statement, r.diagnostics.c_str());
}

// An operator method has no place in a source: a candidate of an
// unresolved operator invocation is listed at the invocation.
TEST(Grammar, OperatorCandidatesListedAtTheInvocation) {
    check({"char incremented",
           "interface class X : State end;\ninterface instance X\n  void f int i;\nend;\n",
           "implementation class X end;\nimplementation instance X\n  void f int i\n  {\n"
           "    char c = char (i);\n    c++;\n  }\nend;\n",
           "DIR/x.t: in main extension of instance u.X:\nDIR/x.t:6: unable to deduce type of "
           "expression\nDIR/x.t:6: in context of possible types: char\nDIR/x.t:6: invocation "
           "wasn't resolved of method `+' <char> `:' <int>\nDIR/x.t:6: possible methods are (with "
           "declaration line):\nDIR/x.t:6: <char> `+ :' <char, char> implemented by class "
           "_builtin_.Top\nDIR/x.t:6: <byte> `+ :' <byte, byte> implemented by class "
           "_builtin_.Top\n"});
}

// An implementation head whose class name resolves to no class opens no
// extension: its definitions are read outside any, and nothing is compiled.
TEST(Grammar, ImplementationHeadNamingNoClass) {
    // In `X . State' the part before the dot is read as a unit, and X is a class, not a unit. That
    // one head gives both messages. The definition of f below it must add none, neither for
    // standing outside an extension nor for its body.
    check({"unit-qualified name of no unit",
           "interface class X : State end;\ninterface instance X\n  int f int n;\nend;\n",
           "implementation class X end;\nimplementation instance X . State\n"
           "  int f int n { return 1; }\nend;\n",
           "DIR/x.t:2: no known unit: `X'\nDIR/x.t:2: ambiguous reference to State\n"});
}

// An empty pair of parentheses is null: where a value is needed it is
// missing, once, and an empty then part does nothing, as "();" alone does.
TEST(Grammar, EmptyParenthesesWhereAValueIsNeeded) {
    const char* interface = "interface class X : State end;\ninterface instance X\n"
                            "  int f int n;\nend;\n";
    // Unlike the prefix in the statement table, this one includes the number 5, because the faulty
    // rows have their only mistake on the first statement line.
    const char* at = "DIR/x.t: in main extension of instance u.X:\nDIR/x.t:5: ";
    struct Row {
        const char* statements;
        std::string diagnostics;
    };
    // Each faulty row expects exactly one message: the missing value must not lead to a second
    // complaint about the type of the expression around it. The rows go through a test, a
    // conditional's test and branch, a binary and a unary operand, an argument, and the tags of
    // catch and bind. The last row has the two places where `()' is accepted, as the then part of
    // an if and as a statement.
    const Row rows[] = {
        {"    if () n;", std::string(at) + "missing expression\n"},
        {"    n = () ? 1 : 2;", std::string(at) + "missing expression\n"},
        {"    n = n ? () : 1;", std::string(at) + "missing expression\n"},
        {"    n = n + ();", std::string(at) + "missing expression\n"},
        {"    n = -();", std::string(at) + "missing expression\n"},
        {"    n = [self f ()];", std::string(at) + "missing expression\n"},
        {"    catch (()) 1;", std::string(at) + "missing expression\n"},
        {"    bind (()) 1;", std::string(at) + "missing expression\n"},
        {"    if (n) (); else n++;\n    ();", ""},
    };
    for (const Row& r : rows) {
        std::string implementation =
            std::string("implementation class X end;\nimplementation instance X\n"
                        "  int f int n\n  {\n") +
            r.statements + "\n    return n;\n  }\nend;\n";
        // The statements serve as the name of the case too, so a failure prints the source that
        // caused it.
        check({r.statements, interface, implementation.c_str(), r.diagnostics.c_str()});
    }
}

// The statements of a block are lowered as they are read, into the body of
// the method: a block in an expression outside every body (a condition, a
// default argument, a constant) is an error, and what it holds builds
// nothing, undeclared names of an interface file included.
TEST(Grammar, BlocksOutsideMethodBodies) {
    const char* in_j = "DIR/x.j: in main extension of instance u.X:\nDIR/x.j:";
    const char* in_t = "DIR/x.t: in main extension of instance u.X:\nDIR/x.t:";
    // This implementation has a block inside the body of f, where blocks are allowed. Most rows
    // use it, so they also check that refusing a block in the interface leaves nothing behind that
    // would make this later block an error.
    const char* x_f = "implementation class X end;\nimplementation instance X\n"
                      "  int f int a\n  {\n    ({ int b = a; b; });\n    return a;\n  }\nend;\n";
    struct Row {
        const char* name;
        const char* declarations; // of instance X
        const char* implementation;
        std::string diagnostics;
    };
    const Row rows[] = {
        {"postcondition with an undeclared name", "  int f int a\n    post ({ zz; });\n", x_f,
         std::string(in_j) + "4: block outside method body\n"},
        {"argument of a postcondition's invocation",
         "  int f int a\n    post [a == 1 ? zz : 0 m ({ zz; })];\n", x_f,
         std::string(in_j) + "4: block outside method body\n"},
        {"blocks nested in a precondition", "  int f int a\n    pre ({ ({ a; }); a > 0; });\n", x_f,
         std::string(in_j) + "4: block outside method body\n"},
        {"condition-handling forms",
         "  int f int a\n    pre (bind (zz) 1) && (catch (zz) 1)\n    post (unwind (zz) a);\n", x_f,
         std::string(in_j) + "4: block outside method body\nDIR/x.j:4: block outside method "
                             "body\nDIR/x.j:5: block outside method body\n"},
        {"default argument", "  int f int a;\n  int g int b c int c = ({ zz; });\n", x_f,
         std::string(in_j) + "4: block outside method body\n"},
        {"constant", "{\n  const k = ({ zz; });\n}\n  int f int a;\n", x_f,
         std::string(in_j) + "4: block outside method body\n"},
        {"condition of a definition", "  int f int a;\n",
         "implementation class X end;\nimplementation instance X\n"
         "  int f int a\n    post ({ a; })\n  {\n    return a;\n  }\nend;\n",
         std::string(in_t) + "4: block outside method body\n"},
        {"loop and statement block in a postcondition",
         "  int f int a\n    post ({ for (; [zz m ()] < 1;) { zz; } 1; });\n", x_f,
         std::string(in_j) + "4: block outside method body\n"},
        {"statement block in a definition's condition", "  int f int a;\n",
         "implementation class X end;\nimplementation instance X\n"
         "  int f int a\n    post ({ if (a) { a; } a; })\n  {\n    return a;\n  }\nend;\n",
         std::string(in_t) + "4: block outside method body\n"},
        {"block in the body of a method with conditions",
         "  int f int a\n    pre a > 0\n    post a < 9;\n", x_f, ""},
    };
    for (const Row& r : rows) {
        std::string interface =
            std::string("interface class X : State end;\ninterface instance X\n") + r.declarations +
            "end;\n";
        check({r.name, interface.c_str(), r.implementation, r.diagnostics.c_str()});
    }
}

// The body of an unwind is read inside the unwind block: a jump out of it,
// also from a block nested in the body, takes the record off the chain and
// runs the protection first, innermost block first.
TEST(Grammar, JumpsOutOfAnUnwindBodyLeaveThroughIt) {
    // The exit is a piece of the generated C with its white space taken out. That is why `goto'
    // and the start of its label appear as one word, and the text stops before the part of the
    // label that may vary.
    struct Row {
        const char* statements;
        const char* exit;
    };
    // The records show the order of the exits. With two nested unwinds the inner one,
    // _unwind_info_1, is taken off and its protection run before the outer _unwind_info is
    // touched. With a catch around an unwind the unwind goes first and then the catch record,
    // which has no protection to call. A `break' out of the loop stays a C `break' after the
    // exits, while `continue' and `return' become a goto.
    const Row rows[] = {
        {"unwind (n = 1) ({ if (n > 0) return n * 2; 0; }); return -1;",
         "pym_unwind(&_unwind_info.c);_unwind();goto_label_"},
        {"while (n) unwind (n = 1) ({ if (n) break; 0; }); return 0;",
         "pym_unwind(&_unwind_info.c);_unwind();break;"},
        {"for (;;) unwind (n = 1) ({ if (n) continue; 0; });",
         "pym_unwind(&_unwind_info.c);_unwind();goto_label_"},
        {"unwind (n = 1) unwind (n = 2) ({ return 1; });",
         "pym_unwind(&_unwind_info_1.c);_unwind_1();pym_unwind(&_unwind_info.c);_unwind();goto"},
        {"catch (self) unwind (n = 1) ({ return 1; });",
         "pym_unwind(&_unwind_info.c);_unwind();pym_unwind(&_catch_info->c);goto"},
    };
    for (const Row& r : rows) {
        Scratch s;
        std::string implementation =
            std::string("implementation class X end;\nimplementation instance X\n"
                        "  int f int n\n  {\n    ") +
            r.statements + "\n  }\nend;\n";
        // compile reads just the interface and the implementation of a Case, so the name and the
        // diagnostics are left empty here.
        RunResult result = compile(
            s, {"", "interface class X : State end;\ninterface instance X\n  int f int n;\nend;\n",
                implementation.c_str(), ""});
        // A failed compilation ends the test at once, since searching x.c would then say nothing
        // useful; the message shows the statements and what kelc printed.
        ASSERT_EQ(result.status, 0) << r.statements << "\n" << result.err;
        std::string code;
        // White space is dropped so that the indentation and line breaks of the generated C do not
        // matter to the search. The cast is needed because isspace is undefined for negative
        // values, which a plain char may hold.
        for (char ch : s.read("x.c"))
            if (!isspace(static_cast<unsigned char>(ch))) code += ch;
        EXPECT_NE(code.find(r.exit), std::string::npos) << r.statements << "\n" << s.read("x.c");
    }
}

// A loop's own test leaves only the loop: in an unwind body the protection
// is called once, at the body's end, and a loop in the protection is no
// jump out of it. A jump that leaves the unwind stands in braces with the
// exits it runs.
TEST(Grammar, LoopTestsLeaveOnlyTheirLoop) {
    // protections is how often the C calls the protection function, and text is a piece that must
    // occur in the C once its white space is removed.
    struct Row {
        const char* statements;
        int protections;
        const char* text;
    };
    // The third and fourth rows form a pair. In the third the `break' leaves only the inner
    // `while', so the protection is called once, at the end of the body. In the fourth the `break'
    // leaves the unwind, so there is a second call on that path, and its three statements must
    // stand in braces; without them an `if' in front would govern only the first.
    const Row rows[] = {
        {"unwind (n = 1) ({ while (n < 3) n++; do n--; while (n); for (; n < 2;) n++; 0; });", 1,
         "if(_"},
        {"unwind ({ while (n < 3) n++; do n--; while (n); for (; n < 2;) n++; }) ({ 0; });", 1,
         "if(_"},
        {"while (n) unwind (n = 1) ({ while (n < 3) { if (n) break; n++; } 0; });", 1, "if(_"},
        {"while (n) unwind (n = 1) ({ if (n) break; 0; });", 2,
         "{pym_unwind(&_unwind_info.c);_unwind();break;}"},
    };
    for (const Row& r : rows) {
        Scratch s;
        std::string implementation =
            std::string("implementation class X end;\nimplementation instance X\n"
                        "  int f int n\n  {\n    ") +
            r.statements + "\n    return 0;\n  }\nend;\n";
        RunResult result = compile(
            s, {"", "interface class X : State end;\ninterface instance X\n  int f int n;\nend;\n",
                implementation.c_str(), ""});
        ASSERT_EQ(result.status, 0) << r.statements << "\n" << result.err;
        std::string code;
        for (char ch : s.read("x.c"))
            if (!isspace(static_cast<unsigned char>(ch))) code += ch;
        int calls = 0;
        // The empty parentheses in the search text matter: pym_unwind(&_unwind_info.c) also
        // contains "_unwind(" but has an argument, so it is not counted. The search goes on one
        // character after each hit, which cannot count the same call twice.
        for (size_t at = code.find("_unwind();"); at != std::string::npos;
             at = code.find("_unwind();", at + 1))
            ++calls;
        EXPECT_EQ(calls, r.protections) << r.statements << "\n" << s.read("x.c");
        EXPECT_NE(code.find(r.text), std::string::npos) << r.statements << "\n" << s.read("x.c");
    }
}

TEST(Grammar, ClassReadFromItsImplementation) {
    // Y has no interface file: it is read from y.t with the C output off,
    // without a warning; its methods are declared and its bodies build
    // nothing, so nothing is left unresolved.
    Scratch s;
    // X needs to know Y twice: as the type of an argument and for the method g, whose declaration
    // decides how `[y g 2]' is resolved.
    Case c = {"", "interface class X : State end;\ninterface instance X\n  int f Y y;\nend;\n",
              "implementation class X end;\nimplementation instance X\n"
              "  int f Y y { return [y g 2]; }\nend;\n",
              ""};
    // The call sets up the directory and its result is not looked at: y.j is still present and
    // empty at this point, so Y has no method g yet.
    compile(s, c);
    // With the interface file gone, y.t is the only place left where kelc can learn about Y.
    std::remove(s.path("y.j").c_str());
    // The undeclared name `unknown' is the probe: if the body of g were built while Y is read, it
    // would bring an error. The expected summary of 0 errors and 0 warnings shows that it is not.
    s.write("y.t", "implementation class Y : State end;\nimplementation instance Y\n"
                   "  int g int n { return n + unknown; }\nend;\n");
    // The summary line for each file read is wanted here, hence the two -v. The text written to
    // y.t has four newlines and the count starts at one, so the summary says 5 lines.
    RunResult r = s.kelc({"-v", "-v", "-u", "u", "x.t"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(s.path("y.t") + ": 5 lines, 0 errors, 0 warnings\n"), std::string::npos)
        << r.err;
    // x.c must refer to the selector of g, as X invokes it, but must not contain the function of
    // Y's own g. White space is kept in this text, so the blank before the parenthesis in the
    // second search is part of what is looked for.
    std::string code = s.read("x.c");
    EXPECT_NE(code.find("_sd_i_g_i"), std::string::npos);
    EXPECT_EQ(code.find("i_u_Y_i_g_i ("), std::string::npos);
}

TEST(Grammar, ClassReadFromItsImplementationHasItsAccessors) {
    // The accessors of Y's public and mutable variable count as defined
    // there, as its methods do: Y's implementation is complete.
    Scratch s;
    // Neither `count' nor `set_count' is written as a method anywhere; both have to come from the
    // qualifiers of Y's variable, public for reading and mutable for setting.
    Case c = {"", "interface class X : State end;\ninterface instance X\n  int f Y y;\nend;\n",
              "implementation class X end;\nimplementation instance X\n"
              "  int f Y y { [y set_count 2]; return [y count]; }\nend;\n",
              ""};
    compile(s, c);
    std::remove(s.path("y.j").c_str());
    // y.t is replaced after y.j is removed and before the run that counts. No -v is given this
    // time, so any output at all, such as a complaint about an undefined accessor, fails the test.
    s.write("y.t", "implementation class Y : State end;\nimplementation instance Y\n"
                   "{\n  public mutable int count;\n}\nend;\n");
    RunResult r = s.kelc({"-u", "u", "x.t"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(Grammar, StackOverflowEndsTheFileParse) {
    std::string t = "implementation class X end;\nimplementation instance X\n  int f\n  {\n"
                    "    return " +
                    std::string(20000, '(') + "1" + std::string(20000, ')') + ";\n  }\nend;\n";
    // The error is reported at a `(', so the parser gives up while still going inwards and does
    // not reach the 1. Only this one message may follow the context line: unlike an ordinary
    // syntax error, an overflow is not recovered from, and the thousands of tokens left over must
    // not each be reported.
    check({"deep nesting", "interface class X : State end;\ninterface instance X\n  int f;\nend;\n",
           t.c_str(),
           "DIR/x.t: in main extension of instance u.X:\n"
           "DIR/x.t:5: parse error at `(' (parser stack overflow)\n"});
}

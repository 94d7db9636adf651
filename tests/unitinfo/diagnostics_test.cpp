// The reporters: position prefixes, counting, report contexts, the internal
// error form, fatal ends and the per-file statistics.
#include "foundation/ZSError.h"
#include "unit_support.h"

using namespace unit_test;

namespace {

// A node of a tree: a file name and a line.
class TestNode : public ZSObject, public VNKNode {
    ZS_CLASS(TestNode, ZSObject)
public:
    ZSRef<ZSObject> file;
    int at = 0;
    static TestNode* make(const char* f, int line) {
        // make() locks the new node and never unlocks it, so a caller may pass the bare pointer to
        // a reporter without anything else holding the node.
        TestNode* n = gcAlloc<TestNode>();
        n->file.set(n, S(f));
        n->at = line;
        n->gcLock();
        return n;
    }
    ZSObject* filename() override { return file; }
    int line() override { return at; }
    // The file name hangs on the node through this field, so it has to be marked here; without the
    // call a collection could free the string under a live node.
    void gcReference() override {
        file.mark();
        Super::gcReference();
    }
};
ZS_DEFINE_CLASS(TestNode);

class Diagnostics : public LibraryTest<> {};

enum Position { NoFile, Line0, Line7 };

// Sets both globals on every call, so nothing of the previous position is left over; NoFile also
// puts the line back to 0.
void at(Position p) {
    current_file_name = p == NoFile ? nullptr : S("f.u");
    current_line = p == Line7 ? 7 : 0;
}

struct PrefixCase {
    Position position;
    // A lambda without captures, stored as a plain function pointer. Its strings and nodes are
    // made when the row is run, not while the table is initialised.
    void (*report)();
    const char* line;
    // The exact values of both counters after the report. The note forms expect 0 and 0, even
    // warning_note, whose text does say "warning:".
    int errors;
    int warnings;
};

const PrefixCase prefix_cases[] = {
    {NoFile, [] { error("x %d", 1); }, "unitinfo_tests: x 1\n", 1, 0},
    {Line0, [] { error("x %d", 1); }, "f.u: x 1\n", 1, 0},
    {Line7, [] { error("x %d", 1); }, "f.u:7: x 1\n", 1, 0},
    {NoFile, [] { warning("w"); }, "unitinfo_tests: warning: w\n", 0, 1},
    {Line0, [] { warning("w"); }, "f.u: warning: w\n", 0, 1},
    {Line7, [] { warning("w `%@'", S("v")); }, "f.u:7: warning: w `v'\n", 0, 1},
    {Line7, [] { note("n"); }, "f.u:7: n\n", 0, 0},
    {NoFile, [] { warning_note("wn"); }, "unitinfo_tests: warning: wn\n", 0, 0},
    // At a node the node's line is printed, even 0, never the program name.
    {NoFile, [] { warning_at(TestNode::make("n.t", 0), "w"); }, "n.t:0: warning: w\n", 0, 1},
    {Line7, [] { error_at(TestNode::make("n.t", 3), "e"); }, "n.t:3: e\n", 1, 0},
    {Line7, [] { note_at(TestNode::make("n.t", 4), "n"); }, "n.t:4: n\n", 0, 0},
    {Line7, [] { warning_note_at(TestNode::make("n.t", 5), "n"); }, "n.t:5: warning: n\n", 0, 0},
    // Null, or an object that is not a node, prints nil at line 0.
    {Line7, [] { error_at(nullptr, "e"); }, "nil:0: e\n", 1, 0},
    {Line7, [] { note_at(S("no node"), "e"); }, "nil:0: e\n", 0, 0},
    // User text is an argument, never a format.
    {Line7, [] { error("parse error at `%s'", "%d%s"); }, "f.u:7: parse error at `%d%s'\n", 1, 0},
};

TEST_F(Diagnostics, PositionPrefixesAndCounts) {
    for (const PrefixCase& c : prefix_cases) {
        at(c.position);
        // The counters add up from one report to the next, so they are cleared for each row;
        // otherwise the second error row would read 2 where 1 is expected.
        error_count = warning_count = 0;
        ErrCapture err;
        c.report();
        EXPECT_EQ(err.text(), c.line);
        EXPECT_EQ(error_count, c.errors) << c.line;
        EXPECT_EQ(warning_count, c.warnings) << c.line;
    }
}

TEST_F(Diagnostics, ReportContexts) {
    // Pushing a context prints nothing: its header comes out ahead of the first message reported
    // under it. Message 2 gets no header because A was just shown, while message 4 gets one
    // because B was shown in between.
    at(Line7);
    ZSString* a = S("in A");
    ZSString* b = S("in B");
    // Equal text to a but a separate object. The header before message 6 therefore appears again,
    // although "in A:" was also the last header printed.
    ZSString* a2 = S("in A");
    ErrCapture err;
    report_context_push(a);
    error("1");
    error("2");
    report_context_push(b);
    error("3");
    report_context_pop();
    error("4");
    report_context_pop();
    error("5");
    report_context_push(a2);
    error("6");
    report_context_pop();
    // The header lines carry the file without the line number, though current_line is 7
    // throughout.
    EXPECT_EQ(err.text(), "f.u: in A:\n"
                          "f.u:7: 1\n"
                          "f.u:7: 2\n"
                          "f.u: in B:\n"
                          "f.u:7: 3\n"
                          "f.u: in A:\n"
                          "f.u:7: 4\n"
                          "f.u:7: 5\n"
                          "f.u: in A:\n"
                          "f.u:7: 6\n");
    EXPECT_EQ(error_count, 6);
}

TEST_F(Diagnostics, ContextOutsideAFileAndUnderflow) {
    ErrCapture err;
    // Popping with nothing pushed is reported as an internal error and counted once; the run goes
    // on, and the push below works as usual.
    report_context_pop();
    EXPECT_EQ(error_count, 1);
    report_context_push(S("somewhere in `x'"));
    warning("w");
    report_context_pop();
    EXPECT_EQ(err.text(), "unitinfo_tests: interal error: report context underflow\n"
                          "unitinfo_tests: somewhere in `x':\n"
                          "unitinfo_tests: warning: w\n");
}

TEST_F(Diagnostics, InternalErrorPutsTheContextBetweenItsLines) {
    current_file_name = S("f.u");
    current_line = 3;
    ErrCapture err;
    report_context_push(S("in C"));
    // Two lines are written, both with the position, but error_count goes up by one.
    internal_error("bad %s", "thing");
    report_context_pop();
    EXPECT_EQ(err.text(), "f.u:3: internal error\n"
                          "f.u: in C:\n"
                          "f.u:3: bad thing\n");
    EXPECT_EQ(error_count, 1);
}

// The program's clean-up (removing half-written outputs) runs first.
TEST_F(Diagnostics, FatalEndsTheRunWithItsStatus) {
    // The block runs in a child process, so neither the exit nor the globals and the clean-up
    // function set there reach the other tests. The pattern also fixes the order: the message
    // first, then the clean-up's output, then the exit with fatal's first argument, 3.
    EXPECT_EXIT(
        {
            current_file_name = S("f.u");
            current_line = 2;
            zs_at_fatal_exit([] { fputs("outputs removed\n", stderr); });
            fatal(3, "cannot go on");
        },
        ::testing::ExitedWithCode(3), "f.u:2: cannot go on\noutputs removed\n");
}

// The per-file protocol: nested files start at line 1 with zero counts, add
// their figures to the totals and leave the outer position as it was.
TEST_F(Diagnostics, FileStatisticsAtEachVerbosity) {
    for (int v = 0; v <= 2; ++v) {
        // The totals would otherwise carry over from the previous verbosity, and the sums checked
        // below would hold in the first round alone.
        reset_diagnostics();
        verbosity = v;
        ErrCapture err;
        {
            // The scopes stand for the files: construction opens a file and destruction closes it.
            // The inner one is destroyed first, so its statistics line comes before the outer
            // one's.
            VNKFileReading outer(S("outer.t"));
            current_line = 4;
            error("e");
            {
                VNKFileReading inner(S("inner.t"));
                EXPECT_EQ(current_line, 1);
                EXPECT_EQ(error_count, 0);
                warning("w");
                error("e");
                error("e");
            }
            EXPECT_EQ(current_line, 4);
            EXPECT_EQ(error_count, 1);
            EXPECT_STREQ(str(current_file_name).c_str(), "outer.t");
            // The line at closing is what goes into the statistics, not the highest line reached:
            // the outer file counts as 2 although it reported at 4. With the inner file's 1 this
            // makes total_lines 3.
            current_line = 2;
        }
        EXPECT_EQ(current_file_name, nullptr);
        // One error from the outer file and two from the inner one; the outer count had been set
        // aside while the inner file was read.
        EXPECT_EQ(total_errors, 3);
        EXPECT_EQ(total_warnings, 1);
        EXPECT_EQ(total_lines, 3);
        std::string expected = "outer.t:4: e\ninner.t:1: warning: w\ninner.t:1: e\ninner.t:1: e\n";
        // Verbosity 0 and 1 give the same text here; the line for each file starts at 2.
        if (v >= 2)
            expected = "outer.t:4: e\ninner.t:1: warning: w\ninner.t:1: e\ninner.t:1: e\n"
                       "inner.t: 1 line, 2 errors, 1 warning\n"
                       "outer.t: 2 lines, 1 error, 0 warnings\n";
        EXPECT_EQ(err.text(), expected) << "verbosity " << v;
    }
}

TEST_F(Diagnostics, StatisticsPlurals) {
    ErrCapture err;
    // The same number goes to all three counts in a call, so 0, 1 and 2 are tried for every noun;
    // 1 alone takes the singular.
    vnk_write_file_statistics(S("a"), 0, 0, 0);
    vnk_write_file_statistics(S("b"), 1, 1, 1);
    vnk_write_file_statistics(S("c"), 2, 2, 2);
    EXPECT_EQ(err.text(), "a: 0 lines, 0 errors, 0 warnings\n"
                          "b: 1 line, 1 error, 1 warning\n"
                          "c: 2 lines, 2 errors, 2 warnings\n");
}

} // namespace

namespace {

TEST_F(Diagnostics, TotalsLineOfEachProgram) {
    // The two program columns differ in one place: with a total of one line, the first still
    // writes "1 lines" and the second "1 line". At verbosity 0 both stay silent, even with errors
    // counted.
    struct {
        int verbosity, lines, errors, warnings;
        const char* compiler;
        const char* resolver;
    } cases[] = {
        {0, 5, 1, 1, "", ""},
        {1, 1, 1, 1, "total 1 lines, 1 error, 1 warning\n", "total 1 line, 1 error, 1 warning\n"},
        {2, 0, 2, 0, "total 0 lines, 2 errors, 0 warnings\n",
         "total 0 lines, 2 errors, 0 warnings\n"},
    };
    for (const auto& c : cases) {
        verbosity = c.verbosity;
        total_lines = c.lines;
        total_errors = c.errors;
        total_warnings = c.warnings;
        ErrCapture compiler;
        vnk_write_totals(false);
        EXPECT_EQ(compiler.text(), c.compiler);
        ErrCapture resolver;
        vnk_write_totals(true);
        EXPECT_EQ(resolver.text(), c.resolver);
    }
    total_errors = 0;
    error_count = 0;
    // The status also depends on error_count: with total_errors at 0, a single error not yet added
    // to the totals already turns it into 1.
    EXPECT_EQ(vnk_exit_status(), 0);
    error_count = 1;
    EXPECT_EQ(vnk_exit_status(), 1);
}

} // namespace

namespace {

// The context last shown stays alive after its pop: contexts are compared by
// identity, so a new context made in its slot would not be shown.
TEST_F(Diagnostics, ShownContextSurvivesItsPop) {
    ErrCapture err;
    ZSString* shown = S("in shown");
    report_context_push(shown);
    note("n");
    report_context_pop();
    // The control: nothing but this local variable refers to the string, so the collections must
    // free it. If it survived, the check on the shown context would prove nothing.
    ZSString* other = S("in other");
    ZSObject::gc();
    ZSObject::gc();
    EXPECT_EQ(static_cast<ZSObject*>(other)->zsClass(), &ZSNonObject::classInfo);
    EXPECT_EQ(static_cast<ZSObject*>(shown)->zsClass(), &ZSString::classInfo);
}

} // namespace

// The tree root: the statement prefix with its line directives and
// indentation, the qualifier bits, the expression defaults and the error
// expression.
#include "tree_support.h"

using namespace tree_test;

namespace {

class Node : public TreeTest {};

TEST_F(Node, StartUpReportsNothing) { EXPECT_EQ(startup_errors, 0); }

// Builds a bare expression node at the given file and line, so that a test can ask it for its
// prefix or its printed form.
KLCTop* at(const char* file, int line) {
    return KLCTop::node<KLCExpr>()->initWithLine(line, S(file));
}

// Each step: a statement at a position, the text written to the C output and
// the prefix answered.
TEST_F(Node, LinePrefixBridgesShortGapsAndWritesDirectivesOtherwise) {
    struct Step {
        const char* file;
        int line;
        const char* written;
    } steps[] = {
        {"a.t", 5, "\n# 5 \"a.t\"\n"},   // first statement: a directive
        {"a.t", 5, ""},                  // same line
        {"a.t", 6, "\n"},                // one line on
        {"a.t", 8, "\n\n"},              // two lines on
        {"a.t", 11, "\n# 11 \"a.t\"\n"}, // three lines on
        {"a.t", 4, "\n# 4 \"a.t\"\n"},   // backwards
        {"b.t", 0, ""},                  // new file at line 0: remembered, nothing written
        {"b.t", 1, "\n"},                // one line on in the remembered file
        {"a.t", 2, "\n# 2 \"a.t\"\n"},   // back to the first file
    };
    COutput out;
    std::string expected;
    for (const Step& s : steps) {
        // The output keeps growing, so the text a step adds is what lies beyond the length noted
        // before the call. The prefix is returned rather than written, and stays a single space
        // whether or not a directive went out.
        size_t before = out.text().size();
        ZSObject* prefix = at(s.file, s.line)->nl();
        EXPECT_EQ(out.text().substr(before), s.written) << s.file << ":" << s.line;
        EXPECT_EQ(str(prefix), " ");
    }
}

TEST_F(Node, PlainPrefixNeverMovesTheLine) {
    COutput out;
    EXPECT_EQ(str(at("a.t", 40)->nlPlain()), " ");
    EXPECT_EQ(out.text(), "");
}

TEST_F(Node, ReadableCIndentsAndWritesNoDirectives) {
    readable_c = 1;
    COutput out;
    // Each level adds two spaces after the newline, up to 53 in all: level 26 gives 52, level 27
    // would give 54 and is held at 53, and so is level 30.
    struct {
        int level;
        std::string prefix;
    } rows[] = {{0, "\n"},
                {1, "\n  "},
                {2, "\n    "},
                {26, "\n" + std::string(52, ' ')},
                {27, "\n" + std::string(53, ' ')},
                {30, "\n" + std::string(53, ' ')}};
    for (auto& r : rows) {
        indent_level = r.level;
        // Between rows the line jumps from 102 to 126, a gap that brings a directive when
        // readable_c is off. Here the output must stay empty throughout.
        EXPECT_EQ(str(at("a.t", 100 + r.level)->nl()), r.prefix) << r.level;
        EXPECT_EQ(str(at("a.t", 300)->nlPlain()), r.prefix) << r.level;
    }
    EXPECT_EQ(out.text(), "");
}

TEST_F(Node, NothingReachesANullOutput) {
    // With no output set, nl() must still answer its prefix and klc_emit() must drop its text
    // instead of using the null pointer.
    c_output = nullptr;
    klc_reset_line_prefix();
    EXPECT_EQ(str(at("a.t", 9)->nl()), " ");
    klc_emit("%s", "dropped");
    COutput out;
    // The directive was remembered although nothing was written.
    at("a.t", 9)->nl();
    EXPECT_EQ(out.text(), "\n# 9 \"a.t\"\n");
}

TEST_F(Node, QualifierGroupsAreReplacedWhole) {
    KLCTop* n = KLCTop::node<KLCExpr>();
    n->setQualifiers(KLC_STATIC | KLC_DEFERRED | KLC_REDEFINE | KLC_PRIVATE | KLC_MUTABLE);
    // Passing 0 empties the protection group: KLC_PRIVATE goes and the other four bits stay.
    n->setProtection(0);
    EXPECT_EQ(n->qualifiers(), uint32_t(KLC_STATIC | KLC_DEFERRED | KLC_REDEFINE | KLC_MUTABLE));
    n->setProtection(KLC_PUBLIC);
    // KLC_REDECLARE takes the place of KLC_REDEFINE. Were it only or-ed in, redo() would answer
    // both bits.
    n->setRedo(KLC_REDECLARE);
    EXPECT_EQ(n->protection(), uint32_t(KLC_PUBLIC));
    EXPECT_EQ(n->redo(), uint32_t(KLC_REDECLARE));
    EXPECT_TRUE(n->staticp() && n->deferredp());
    n->setStatic(false);
    n->setDeclarationOutputP(true);
    EXPECT_EQ(n->qualifiers(), uint32_t(KLC_DEFERRED | KLC_REDECLARE | KLC_PUBLIC | KLC_MUTABLE |
                                        KLC_DECLARATION_OUTPUT));
    // The flag reads back as 1, not as the 7 passed in.
    n->setDeclared(7);
    EXPECT_EQ(n->declared_, 1);
}

TEST_F(Node, ExpressionDefaults) {
    KLCExpr* v = KLCExpr::exprWithType(basic(KLC_VOID));
    KLCExpr* i = KLCExpr::exprWithType(basic(KLC_INT));
    EXPECT_EQ(v->flatElementCount(), 0);
    EXPECT_EQ(i->flatElementCount(), 1);
    // A plain expression answers itself as the offender when it stands on the left of an
    // assignment; null means the target is acceptable, as for any_type_expression.
    EXPECT_EQ(i->lhsInvalid(), i);
    EXPECT_EQ(any_type_expression->lhsInvalid(), nullptr);
    // Without expected types the node's own type; with them, those it fits.
    ZSCons* answer = i->resolveWithExpected(nullptr, nullptr, nullptr, nullptr, -1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->car.get(), basic(KLC_INT));
    // An int does not fit a byte but widens to a long, so only the second of the two expected
    // types is left in the answer.
    ZSCons* expected = ZSCons::cons(basic(KLC_BYTE), ZSCons::cons(basic(KLC_LONG), nullptr));
    answer = i->resolveWithExpected(expected, nullptr, nullptr, nullptr, -1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->car.get(), basic(KLC_LONG));
    EXPECT_EQ(answer->cdr.get(), nullptr);

    Diagnostics d;
    COutput out;
    any_type_expression->compileAssignment(i);
    EXPECT_EQ(d.errors(), 0);
    i->compileAssignment(v);
    EXPECT_EQ(d.text(), "t.t:1: invalid lhs (should have been caught earlier)\n");
    EXPECT_EQ(out.text(), "");
}

TEST_F(Node, TheErrorExpressionAbsorbsEveryPass) {
    KLCError* e = KLCError::sharedError();
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->isError());
    EXPECT_EQ(e->elaborate(), e);
    EXPECT_EQ(e->result(), e);
    ZSCons* expected = ZSCons::cons(basic(KLC_INT), nullptr);
    // The very list passed in comes back, unfiltered, so the error expression fits whatever its
    // context expects and causes no further type message.
    EXPECT_EQ(e->resolveWithExpected(expected, nullptr, nullptr, nullptr, -1), expected);
    EXPECT_EQ(resolve_expression_type(e, nullptr, nullptr, nullptr), e);
    Diagnostics d;
    e->compile();
    EXPECT_EQ(d.errors(), 1);
    EXPECT_NE(d.text().find("-compile invoked of error object"), std::string::npos);
}

TEST_F(Node, UntypedExpressionIsReportedInItsContext) {
    KLCExpr* untyped = KLCTop::node<KLCExpr>();
    Diagnostics d;
    // Null for the expected types selects the void context wording; a list selects the wording
    // that names its types.
    resolve_expression_type(untyped, nullptr, nullptr, nullptr);
    resolve_expression_type(untyped, ZSCons::cons(basic(KLC_INT), nullptr), nullptr, nullptr);
    EXPECT_EQ(d.text(), "t.t:1: unable to deduce type of expression\n"
                        "t.t:1: in void context\n"
                        "t.t:1: unable to deduce type of expression\n"
                        "t.t:1: in context of possible types: int\n");
}

TEST_F(Node, PrintedFormNamesClassAndLocation) {
    std::string printed = str(at("a.t", 3));
    EXPECT_EQ(printed.substr(0, 9), "(KLCExpr ");
    EXPECT_EQ(printed.substr(printed.size() - 7), " a.t:3)");
}

} // namespace

// Info files that the reader must refuse or warn about: each case runs zv on
// a one-class unit whose info file is the case's text, and checks the
// diagnostic, whether it counts as an error, the status and the outputs.
#include "zv_support.h"

using namespace zv_test;

namespace {

const std::string selectors = "(selectors\n (\"i_main_r\" \"r\" \"\"))\n(strings)\n";

// The instance side's main extension of B with its main method, then more.
std::string instance_ext(const std::string& more = "") {
    return "(extension nil (instance \"bad\" \"B\") (file \"B.t\")\n (supers (\"kal\" \"State\"))\n"
           " (methods (\"i_main_r\" i_bad_B_main_r))" +
           more + ")\n";
}
const std::string class_ext =
    "(extension nil (class \"bad\" \"B\") (file \"B.t\")\n (supers (\"kal\" \"State\")))";

// A complete info file with extra entries in the instance side's extension
// and extra top-level entries.
std::string info(const std::string& inExtension = "", const std::string& topLevel = "") {
    return info_head() + selectors + topLevel + instance_ext(inExtension) + class_ext + ")\n";
}

struct Case {
    const char* name;
    std::string text; // the info file; null-like "<missing>" for none
    const char* message;
    bool error;         // an error (status 1, no outputs), else a warning
    bool atFile = true; // reported at the info file, else while writing
};

class ReaderCase : public testing::TestWithParam<Case> {};

TEST_P(ReaderCase, ReportsAndEndsAsExpected) {
    const Case& c = GetParam();
    Scratch s;
    write_unit(s.path(), "bad", {"B"}, "kal");
    if (c.text != "<missing>") write_file(s.path() / "bad" / "B.i", c.text);
    Result r = run_zv(s.path(), {"-static", "-I", s.path().string(), "bad"});
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.atFile) {
        EXPECT_NE(r.err.find("B.i"), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.status, c.error ? 1 : 0) << r.err;
    EXPECT_EQ(r.has(s.path() / "bad-r.c"), !c.error);
    EXPECT_EQ(r.has(s.path() / "bad-r.h"), !c.error);
    bool warned = r.err.find("warning: ") != std::string::npos;
    EXPECT_EQ(warned, !c.error) << r.err;
}

const Case cases[] = {
    {"Empty", "", "B.i:1: bad info file (EOF)", true},
    {"LoneSymbol", "info\n", "bad info file", true},
    {"LoneNumber", "42", "bad info file", true},
    {"Truncated", info().substr(0, 120), "bad info file: ", true},
    {"UnbalancedBracket", info_head() + "(selectors ]", "bad info file: ", true},
    {"Missing", "<missing>", "B.i: No such file or directory", true},
    {"MisplacedFileEntry", info("", "(file \"B.t\")\n"), "bad entry: (file \"B.t\")", true},
    {"UnknownTopLevelKey", info("", "(classes 1)\n"), "bad entry: (classes 1)", true},
    {"UnknownSelector", info("\n (methods (\"i_nope_r\" f))"),
     "internal error\n" /* then the message */, true},
    {"UnknownDynamicSelector", info("", "(dynamic-selectors (\"i_main_r\" \"i_none_r\"))\n"),
     "no selector named \"i_none_r\"", true},
    {"MalformedMetaIndication", info("\n (supers (class \"kal\"))"),
     "malformed meta indication: (class \"kal\")", true},
    {"UnknownClass", info("", "(extension nil (instance \"bad\" \"Nope\"))\n"),
     "no class `bad.Nope'", true},
    {"UnknownExtension", info("", "(extension \"Ext\" (instance \"bad\" \"B\"))\n"),
     "instance bad.B does not have an extension named `Ext'", true},
    {"UnknownType", info("\n (variables 32 \"{ quux v; }\" (\"v\" quux))"), "unknown type quux",
     true},
    {"UnknownArgumentLetter", info("", "(selectors (\"i_odd_q\" \"q\" \"\"))\n"),
     "unknown argument type letter `q'", true, false},
    {"UnknownArgumentTypes", info("", "(selectors (\"i_vague_r\" nil nil))\n"),
     "unknown argument types of selector \"i_vague_r\"", true, false},
    {"BadVariablesEntry", info("\n (variables wide \"{ }\")"), "bad variables entry", true},
    {"ExcessInMetaIndication", info("\n (supers (\"kal\" \"State\" \"x\"))"),
     "warning: excess ignored in meta indication: (\"x\")", false},
    {"UnqualifiedExtensionMeta",
     info_head() + selectors + instance_ext() +
         "(extension nil (\"bad\" \"B\") (file \"B.t\")\n (supers (\"kal\" \"State\"))))\n",
     "warning: unexpectedly unqualified meta indication: (\"bad\" \"B\")", false},
    {"QualifiedWhereNotAllowed", info("\n (supers (instance \"kal\" \"All\" 1))"),
     "warning: excess ignored in meta indication: (1)", false},
    {"BadVariableQualifier", info("\n (variables 32 \"{ kal_int v; }\" (\"v\" int (global g)))"),
     "warning: bad variable qualifier: (global g)", false},
    {"QualifiersIgnored", info("\n (methods (\"v_load_r\" i_bad_B_load_r extra))"),
     "warning: qualifiers ignored: (extra)", false},
    {"SuperfluousConstant", info("\n (constants (\"K\" 1 2))"),
     "warning: superfluous constant information ignored: (2)", false},
    {"BadArgumentTypesEntry", info("", "(argument-types \"i\" 5)\n"), "bad entry: 5", true},
    {"BadExtensionEntry", info("\n (stuff 1)"), "warning: bad info entry: (stuff 1)", false},
};

INSTANTIATE_TEST_SUITE_P(Info, ReaderCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

// Warnings leave the rest of the entry in effect, and the last line read is
// the line of every diagnostic of the file.
TEST(Reader, WarningsKeepTheRestOfTheEntry) {
    Scratch s;
    write_unit(s.path(), "bad", {"B"}, "kal");
    std::string text =
        info("\n (variables 32 \"{ kal_int v; kal_int w; }\"\n  (\"v\" int (global g))\n"
             "  (\"w\" int))\n (constants (\"K\" 7 extra))");
    write_file(s.path() / "bad" / "B.i", text);
    std::string last = std::to_string(count_of(text, "\n"));
    Result r = run_zv(s.path(), {"-static", "-I", s.path().string(), "bad"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string h = read_file(s.path() / "bad-r.h");
    EXPECT_NE(h.find("#define i_bad_B_K 7\n"), std::string::npos);
    EXPECT_NE(h.find("struct _es_i_bad_B { kal_int v; kal_int w; };"), std::string::npos);
    std::string c = read_file(s.path() / "bad-r.c");
    // v stays an instance variable: its extension has an offset.
    EXPECT_NE(c.find("(char *) &((struct i_bad_B *) 0)->i_bad_B - (char *) 0"), std::string::npos);
    EXPECT_NE(r.err.find("B.i:" + last + ": warning: bad variable qualifier"), std::string::npos)
        << r.err;
}

// The descriptors that catch blocks name are defined even when no selector
// has their letters.
TEST(Reader, CatchArgumentTypesAreDefined) {
    Scratch s;
    write_unit(s.path(), "bad", {"B"}, "kal");
    write_file(s.path() / "bad" / "B.i", info("", "(argument-types\n \"fd\"\n \"\")\n"));
    Result r = run_zv(s.path(), {"-static", "-I", s.path().string(), "bad"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(s.path() / "bad-r.h").find("_atd_fd;"), std::string::npos);
    EXPECT_NE(read_file(s.path() / "bad-r.c").find("_atd_fd = {2, {PYM_TE_FLOAT, PYM_TE_DOUBLE}};"),
              std::string::npos);
}

// A nested info file (read for a structure with -1) leaves the outer
// position and counts alone: the totals add each file once.
TEST(Reader, PerFileCountsAndTotals) {
    Scratch s;
    write_unit(s.path(), "bad", {"B"}, "kal");
    std::string text = info("\n (stuff 1)");
    write_file(s.path() / "bad" / "B.i", text);
    std::string lines = std::to_string(count_of(text, "\n"));
    Result r = run_zv(s.path(), {"-v", "-v", "-static", "-I", s.path().string(), "bad"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("B.i: " + lines + " lines, 0 errors, 1 warning\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("B.i: compiled by kelc version 0.1\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("total "), std::string::npos);
    EXPECT_NE(r.err.find(", 0 errors, 1 warning\n"), std::string::npos) << r.err;
}

} // namespace

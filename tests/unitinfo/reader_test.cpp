// The unit-file reader: tokens, grammar, parser messages and recovery, over
// a table of small unit files, each with its exact diagnostics.
#include "unit_support.h"

using namespace unit_test;

namespace {

struct ReaderCase {
    const char* unit;
    const char* diagnostics;
    int errors;
    int warnings;
    // What the file recorded: its classes and its extensions.
    const char* classes;
    const char* extensions;
};

const ReaderCase reader_cases[] = {
    {"good", "", 0, 0, "A B C D",
     "main extension of instance good.A @ At | A.j\n"
     "main extension of class good.A @ At | A.j\n"
     "main extension of instance good.B @ b.t | b.j\n"
     "main extension of class good.B @ b.t | b.j\n"
     "instance good.A(Ext) @ ext.t | ext.j\n"
     "class good.A(Ext) @ ext.t | ext.j\n"
     "main extension of instance good.C @ grp.t | grp.j\n"
     "main extension of class good.C @ grp.t | grp.j\n"
     "instance good.B(More) @ grp.t | grp.j\n"
     "class good.B(More) @ grp.t | grp.j\n"
     "main extension of instance good.D @ one.t | one.j\n"
     "main extension of class good.D @ one.t | one.j\n"},
    // At least one entry is required; a top-level error counts twice.
    {"noentry",
     "noentry.u:2: parse error at `end' (parse error)\n"
     "noentry.u:2: parse error at `end'\n",
     2, 0, "", ""},
    // The comment error names the line where the comment began; the end of
    // input is then a parse error that nothing recovers from.
    {"comment",
     "comment.u:5: EOF in comment started at line 3\n"
     "comment.u:5: parse error at `' (parse error)\n"
     "comment.u:5: parse error at `'\n",
     3, 0, "A", nullptr},
    // A carriage return is a token of its own. Recovery shifts the error token
    // again when the token after it is refused too, so the entry error is
    // reported once more.
    {"cr",
     "cr.u:1: parse error at `\r' (parse error)\n"
     "cr.u:1: parse error at `\r'\n"
     "cr.u:1: parse error at `\r'\n",
     3, 0, "A", nullptr},
    // So is a byte above 127; the class list drops only the bad entry.
    {"highbyte", "highbyte.u:2: parse error at `\351' (parse error, expecting `';'' or `','')\n", 1,
     0, "A B", nullptr},
    // An entry's own indication wins over the enclosing one.
    {"dupfile", "dupfile.u:2: duplicate file indication\n", 1, 0, "A",
     "main extension of instance dupfile.A @ y.t | y.j\n"
     "main extension of class dupfile.A @ y.t | y.j\n"},
    // Escapes, and newlines inside strings counted as lines.
    {"strings",
     "strings.u:5: warning: unknown escape: `q'\n"
     "strings.u:8: parse error at `;' (parse error)\n"
     "strings.u:8: parse error at `;'\n"
     "strings.u:8: parse error at `;'\n",
     3, 1, "A B C D",
     "main extension of instance strings.A @ a\"b.t | a\"b.j\n"
     "main extension of class strings.A @ a\"b.t | a\"b.j\n"
     "main extension of instance strings.B @ multi\nline.t | multi\nline.j\n"
     "main extension of class strings.B @ multi\nline.t | multi\nline.j\n"
     "main extension of instance strings.C @ q\\qz.t | q\\qz.j\n"
     "main extension of class strings.C @ q\\qz.t | q\\qz.j\n"
     "main extension of instance strings.D @ e.t | e.j\n"
     "main extension of class strings.D @ e.t | e.j\n"},
    // A NUL byte is a stray byte, not the end of the file.
    {"nul", "nul.u:2: parse error at `' (parse error, expecting `';'' or `','')\n", 1, 0, "A B",
     nullptr},
    {"trailing", "trailing.u:3: parse error at `junk' (parse error, expecting `$')\n", 1, 0, "A",
     nullptr},
    // No ";" after the unit's name; the unit is made as soon as its name is read.
    {"badhead",
     "badhead.u:1: parse error at `;' (parse error)\n"
     "badhead.u:1: parse error at `;'\n"
     "badhead.u:1: parse error at `;'\n",
     3, 0, "A", nullptr},
    // Nothing recovers before the unit's name: no unit.
    {"badname", "badname.u:1: parse error at `;' (parse error, expecting `IDENTIFIER')\n", 1, 0,
     nullptr, nullptr},
    {"badentry",
     "badentry.u:2: parse error at `1' (parse error, expecting `IDENTIFIER')\n"
     "badentry.u:3: parse error at `(' (parse error, expecting `IDENTIFIER')\n",
     2, 0, "A B C", nullptr},
    // Keywords are exact: longer words are identifiers.
    {"classes", "classes.u:2: parse error at `class' (parse error, expecting `IDENTIFIER')\n", 1, 0,
     "classes unitx end_", nullptr},
    // A hyphen inside an identifier, not at its end.
    {"hyphen", "hyphen.u:2: parse error at `-' (parse error, expecting `';'' or `','')\n", 1, 0,
     "a-b x--y_1 c", nullptr},
};

// Printed by its unit's name, not its bytes, so that test names and
// messages are the same from build to build.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.unit; }

class Reader : public LoadingTest<::testing::TestWithParam<ReaderCase>> {};

TEST_P(Reader, DiagnosticsAndDeclarations) {
    const ReaderCase& c = GetParam();
    InDirectory in(KAL_FIXTURES "/reader");
    ErrCapture err;
    VNKUnit* unit = vnk_load_unit(S(c.unit));
    EXPECT_EQ(err.text(), c.diagnostics);
    EXPECT_EQ(total_errors, c.errors);
    EXPECT_EQ(total_warnings, c.warnings);
    EXPECT_EQ(error_count, 0);
    if (!c.classes) {
        EXPECT_EQ(unit, nullptr);
        return;
    }
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(dump_classes(unit), c.classes);
    if (c.extensions) {
        EXPECT_EQ(dump_extensions(unit), c.extensions);
    }
}

INSTANTIATE_TEST_SUITE_P(UnitFiles, Reader, ::testing::ValuesIn(reader_cases),
                         [](const auto& info) { return std::string(info.param.unit); });

class ReaderStatistics : public LoadingTest<> {};

// The statistics line of each unit file read, at verbosity 2.
TEST_F(ReaderStatistics, LineCountsAndPlurals) {
    TempDir dir;
    dir.write("stat1.u", "unit stat1 class A; end;");
    dir.write("stat2.u", "unit stat2\n class A;\n class A;\nend;\n");
    verbosity = 2;
    ErrCapture err;
    vnk_load_unit(S("stat1"));
    vnk_load_unit(S("stat2"));
    EXPECT_EQ(err.text(), "stat1.u: 1 line, 0 errors, 0 warnings\n"
                          "stat2.u:3: attempt to redefine class `A' in `nil'\n"
                          "stat2.u:3: class `A' already defined in `A.j'\n"
                          "stat2.u: 5 lines, 1 error, 0 warnings\n");
    EXPECT_EQ(total_lines, 6);
    EXPECT_EQ(total_errors, 1);
}

} // namespace

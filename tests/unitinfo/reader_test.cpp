// The unit-file reader: tokens, grammar, parser messages and recovery, over
// a table of small unit files, each with its exact diagnostics.
#include <algorithm>
#include <cstring>

#include "foundation/ZSCons.h"
#include "unit_support.h"
#include "unitinfo/unit_reader.h"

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

// --- Plain class entries scanned as one token ----------------------------------

// Writes every call the parser makes with the line and the number of objects
// made since the parse began at that point, and each string's class and bytes.
struct RecordingAcceptor final : VNKUnitAcceptor {
    std::string log;
    uint32_t start = 0;

    void string(ZSString* s) {
        if (!s) {
            log += " nil";
            return;
        }
        log += zs_cast<ZSMutableString>(s) ? " m[" : " s[";
        if (s->cString()) log.append(s->cString(), size_t(s->length()));
        log += "]";
    }
    void call(const char* what) {
        log += std::to_string(current_line) + " +" + std::to_string(zs_reserve_serials(0) - start) +
               " " + what;
    }
    VNKUnitAcceptor* startUnitNamed(ZSString* name) override {
        call("unit");
        string(name);
        log += "\n";
        return this;
    }
    VNKUnitAcceptor* usesUnit(ZSString* name) override {
        call("uses");
        string(name);
        log += "\n";
        return this;
    }
    VNKUnitAcceptor* classInFilePosing(ZSString* cls, ZSString* file, ZSCons* posing) override {
        call("class");
        string(cls);
        string(file);
        for (ZSCons* c = posing; c; c = zs_cast<ZSCons>(c->cdr.get()))
            log += " posing " + str(c->car.get());
        log += "\n";
        return this;
    }
    VNKUnitAcceptor* extension(ZSString* extension, ZSString* file, ZSString* cls, ZSString* unit,
                               ZSCons* posing) override {
        call("extension");
        string(extension);
        string(file);
        string(cls);
        string(unit);
        for (ZSCons* c = posing; c; c = zs_cast<ZSCons>(c->cdr.get()))
            log += " posing " + str(c->car.get());
        log += "\n";
        return this;
    }
    VNKUnitAcceptor* endUnit() override {
        call("end\n");
        return this;
    }
};

struct Parsed {
    std::string calls;
    std::string diagnostics;
    int errors;
    int warnings;
    int entry_tokens;
};

Parsed parse_unit_text(const std::string& text, bool entry_tokens) {
    TempDir dir;
    dir.write("t.u", text);
    reset_diagnostics();
    RecordingAcceptor acceptor;
    ErrCapture err;
    bool saved = vnk_unit_entry_tokens;
    vnk_unit_entry_tokens = entry_tokens;
    int tokens = vnk_unit_entry_token_count;
    FILE* f = fopen("t.u", "r");
    acceptor.start = zs_reserve_serials(0);
    vnk_parse_unit_stream(f, S("t.u"), &acceptor);
    fclose(f);
    vnk_unit_entry_tokens = saved;
    return {acceptor.log, err.text(), total_errors, total_warnings,
            vnk_unit_entry_token_count - tokens};
}

struct EntryCase {
    const char* name;
    // "@" stands for a NUL byte.
    const char* text;
    // How many entries are taken as one token.
    int entry_tokens;
};

const EntryCase entry_cases[] = {
    {"plain", "unit u\n  uses kal;\n  class A file \"A.t\";\n  class B file \"b/B.t\";\nend;\n", 2},
    {"first", "unit u class A file \"A.t\"; class B file \"\"; end;", 2},
    {"spacing", "unit u\n\tclass\tA\f file\"A.t\" ;class  B  file  \"B.t\"  ;end;", 2},
    {"keywords",
     "unit u\n class end file \"x\";\n class file file \"y\";\n class posing file \"z\";\n"
     " class B file \"B.t\";\n class C file \"C.t\";\nend;\n",
     1},
    {"words",
     "unit u\n classA file \"a\";\n class B filex \"b\";\n class C file \"c\";\n"
     " class D file \"D.t\";\nend;\n",
     1},
    {"escapes",
     "unit u\n class A file \"a\\\"b.t\";\n class B file \"x\\\\y.t\";\n"
     " class C file \"q\\q\";\n class D file \"d\\\nd\";\n class E file \"E.t\";\nend;\n",
     1},
    {"newlines",
     "unit u\n class A file \"multi\nline.t\";\n class B\n file \"B.t\";\n class C file "
     "\"C.t\"\n;\n"
     " class D file \"D.t\";\nend;\n",
     1},
    {"comments",
     "unit u\n class /* c */ A file \"A.t\";\n class A2 file /* two\nlines */ \"A2.t\";\n"
     " /* c */ class B file \"B.t\";/**/class C file \"C.t\"; /* at the end\n",
     2},
    {"lists",
     "unit u\n class D file \"D.t\" posing A;\n class A file \"A.t\", B file \"B.t\";\n"
     " class C posing A file \"C.t\";\n class E file \"E.t\";\nend;\n",
     1},
    {"enclosing",
     "unit u\n file \"g.t\" class A file \"A.t\";\n file \"h.t\" { class B file \"B.t\"; class C; "
     "}\n"
     " class D file \"D.t\";\nend;\n",
     1},
    {"recovery",
     "unit u\n uses ;\n class A file \"A.t\";\n class B file \"B.t\";\n class ;\n"
     " class C file \"C.t\";\n class D file \"D.t\";\n class E file \"E.t\";\n ; class F file "
     "\"F.t\";\n"
     "end;\n",
     3},
    {"stray",
     "unit u\n class A file \"A.t\";\r\n class B file \"B.t\";\n class C file \"C.t\";\n"
     " class D file \"a@b\";\n class a-b file \"x\";\n class c- file \"y\";\nend;\n",
     3},
    {"longstring",
     "unit u\n class A file \"a\\\" ; class B file \\\"b\";\n class C file \"C.t\";\nend;\n", 1},
    {"unended", "unit u\n class A file \"A.t\";\n class B file \"B.t\";", 2},
    {"extension", "unit u\n extension A(E) file \"e.t\";\n class A file \"A.t\";\nend;\n", 1},
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryTokens : public LibraryTest<::testing::TestWithParam<EntryCase>> {};

// The same calls, lines, objects made and diagnostics whether or not a
// plain class entry is scanned as one token.
TEST_P(EntryTokens, SameAsTokenByToken) {
    const EntryCase& c = GetParam();
    std::string text(c.text, strlen(c.text));
    std::replace(text.begin(), text.end(), '@', '\0');
    Parsed fast = parse_unit_text(text, true);
    Parsed slow = parse_unit_text(text, false);
    EXPECT_EQ(fast.calls, slow.calls);
    EXPECT_EQ(fast.diagnostics, slow.diagnostics);
    EXPECT_EQ(fast.errors, slow.errors);
    EXPECT_EQ(fast.warnings, slow.warnings);
    EXPECT_EQ(slow.entry_tokens, 0);
    EXPECT_EQ(fast.entry_tokens, c.entry_tokens);
}

INSTANTIATE_TEST_SUITE_P(UnitFiles, EntryTokens, ::testing::ValuesIn(entry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

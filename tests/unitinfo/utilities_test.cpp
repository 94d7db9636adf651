// The library utilities: file names, unescaping, option arguments, output
// files, the directory scan for unit files and the load path.
#include <sys/resource.h>
#include <sys/stat.h>

#include "foundation/ZSCons.h"
#include "unit_support.h"

using namespace unit_test;

namespace {

class Utilities : public LibraryTest<> {};

TEST_F(Utilities, StripExtension) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"a.b.t", "a.b"}, {".x", ""}, {"d.x/f", "d"}, {"x.", "x"}};
    for (const auto& c : cases)
        EXPECT_EQ(str(vnk_strip_extension(S(c.in))), c.out) << c.in;
    ZSString* foo = S("Foo");
    EXPECT_EQ(vnk_strip_extension(foo), foo);
}

TEST_F(Utilities, UnescapeString) {
    struct {
        std::string text;
        std::string bytes;
        int newlines;
        const char* diagnostics;
    } cases[] = {
        {"\"a\\qb\"", "a\\qb", 0, "unitinfo_tests: warning: unknown escape: `q'\n"},
        {"\"a\\\nb\"", "ab", 1, ""},
        {"\"a\nb\"", "a\nb", 1, ""},
        {"\"a\\\"b\"", "a\"b", 0, ""},
        {"\"\\\\\\f\\n\\r\\t\"", "\\\f\n\r\t", 0, ""},
        // A backslash before the closing delimiter takes the delimiter.
        {"\"ab\\\"", "ab\"", 0, ""},
        {"''", "", 0, ""},
    };
    for (const auto& c : cases) {
        ErrCapture err;
        int n = -1;
        ZSMutableString* s = vnk_unescape_string(c.text.data(), int(c.text.size()), c.text[0], &n);
        EXPECT_EQ(std::string(s->cString() ? s->cString() : "", size_t(s->length())), c.bytes)
            << c.text;
        EXPECT_EQ(n, c.newlines) << c.text;
        EXPECT_EQ(err.text(), c.diagnostics) << c.text;
    }
    // The quote test comes first: with ' as delimiter \' gives '.
    ZSMutableString* q = vnk_unescape_string("'\\''", 4, '\'', nullptr);
    EXPECT_EQ(str(q), "'");
}

TEST_F(Utilities, OptionArgument) {
    char a0[] = "prog", a1[] = "-Ifoo", a2[] = "-I", a3[] = "bar", a4[] = "-I", a5[] = "-v",
         a6[] = "-I";
    char* argv[] = {a0, a1, a2, a3, a4, a5, a6, nullptr};
    int argc = 7;
    int i = 1;
    EXPECT_STREQ(vnk_option_argument(&i, 2, argv, argc), "foo");
    EXPECT_EQ(i, 1);
    i = 2;
    EXPECT_STREQ(vnk_option_argument(&i, 2, argv, argc), "bar");
    EXPECT_EQ(i, 3);
    ErrCapture err;
    i = 4;
    EXPECT_EQ(vnk_option_argument(&i, 2, argv, argc), nullptr);
    EXPECT_EQ(i, 4);
    i = 6;
    EXPECT_EQ(vnk_option_argument(&i, 2, argv, argc), nullptr);
    EXPECT_EQ(i, 6);
    EXPECT_EQ(err.text(), "unitinfo_tests: option needs argument: `-I'\n"
                          "unitinfo_tests: option needs argument: `-I'\n");
    EXPECT_EQ(error_count, 2);
}

TEST_F(Utilities, OpenOutputFile) {
    TempDir dir;
    dir.write("old.c", "earlier contents");
    dir.write("plain", "a regular file");
    ZSFILEStream* fresh = vnk_open_output_file(S("new.c"));
    ASSERT_NE(fresh, nullptr);
    ZSFILEStream* old = vnk_open_output_file(S("old.c"));
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(vnk_close_output_file(fresh, true));
    EXPECT_TRUE(vnk_close_output_file(old, true));
    EXPECT_TRUE(std::filesystem::exists("new.c"));
    EXPECT_EQ(std::filesystem::file_size("old.c"), 0u);
    ErrCapture err;
    EXPECT_EQ(vnk_open_output_file(S("plain/x.c")), nullptr);
    EXPECT_EQ(err.text(), "unitinfo_tests: plain/x.c: Not a directory\n");
    EXPECT_EQ(error_count, 1);
    // A missing directory: the stream layer warns first, then the error.
    EXPECT_EQ(vnk_open_output_file(S("nodir/x.c")), nullptr);
    std::string text = err.text();
    EXPECT_NE(text.find("nodir/x.c: No such file or directory\n"), std::string::npos) << text;
    EXPECT_EQ(error_count, 2);
}

// A broken invariant aborts the run with its outputs half written: neither
// the outputs nor their temporaries survive, whether the abort comes from a
// consistency failure or from the collector.
TEST_F(Utilities, AbortRemovesTheOutputsTemporaries) {
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    TempDir dir;
    auto leftovers = [] {
        std::string names;
        for (const auto& e : std::filesystem::directory_iterator("."))
            names += e.path().filename().string() + " ";
        return names;
    };
    auto open_both = [] {
        struct rlimit none = {0, 0}; // no core file beside the outputs
        setrlimit(RLIMIT_CORE, &none);
        ZSFILEStream* c = vnk_open_output_file(S("out.c"));
        ZSFILEStream* i = vnk_open_output_file(S("out.i"));
        if (!c || !i) _exit(3);
        formac(c, "/* partial */\n");
        formac(i, "(partial");
        c->flushOutput();
        i->flushOutput();
    };
    EXPECT_DEATH(
        {
            open_both();
            VNK_CONSISTENCY_FAILURE();
        },
        "utilities_test\\.cpp:[0-9]+: abort ");
    EXPECT_EQ(leftovers(), "");
    EXPECT_DEATH(
        {
            open_both();
            S("never locked")->gcUnlock();
        },
        "");
    EXPECT_EQ(leftovers(), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// An output named like one of the run's inputs is refused and the input
// kept: the file being read, a unit file read, the source and interface
// files read or to be read, also through a link. A link as output is only
// the link; a file of the unit that the run does not read is no input.
TEST_F(Utilities, OutputFileNeverReplacesAnInput) {
    TempDir dir;
    dir.write("outin.u", "unit outin class A file \"src/a.t\"; class B; end;");
    dir.write("src/a.t", "source");
    dir.write("a.j", "interface");
    dir.write("B.t", "not read");
    dir.write("reading.t", "being read");
    std::filesystem::create_symlink("src/a.t", "link-to-a.t");
    set_load_path({});
    ASSERT_NE(vnk_load_unit(S("outin")), nullptr);
    ZSFILEStream* unread = vnk_open_output_file(S("B.t"));
    ASSERT_NE(unread, nullptr);
    unread->close();
    FILE* a = fopen("src/a.t", "r");
    ASSERT_NE(a, nullptr);
    vnk_note_input_file(a, S("src/a.t"));
    fclose(a);
    vnk_note_input_name(S("a.j"));
    ErrCapture err;
    current_file_name = S("reading.t");
    const char* inputs[] = {"outin.u", "src/a.t", "./src//a.t", "a.j", "reading.t"};
    for (const char* name : inputs) {
        EXPECT_EQ(vnk_open_output_file(S(name)), nullptr) << name;
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
    EXPECT_EQ(err.text(), "reading.t: outin.u: refusing to overwrite an input file\n"
                          "reading.t: src/a.t: refusing to overwrite an input file\n"
                          "reading.t: ./src//a.t: refusing to overwrite an input file\n"
                          "reading.t: a.j: refusing to overwrite an input file\n"
                          "reading.t: reading.t: refusing to overwrite an input file\n");
    EXPECT_EQ(error_count, 5);
    current_file_name = nullptr;
    ZSFILEStream* link = vnk_open_output_file(S("link-to-a.t"));
    ASSERT_NE(link, nullptr);
    link->close();
    EXPECT_EQ(std::filesystem::file_size("src/a.t"), 6u);
    EXPECT_FALSE(std::filesystem::is_symlink("link-to-a.t"));
    EXPECT_EQ(error_count, 5);
}

TEST_F(Utilities, UnitFileInDirectory) {
    TempDir dir;
    dir.write("one/a.u", "");
    dir.write("one/notes.txt", "");
    dir.write("one/.u", "");
    dir.write("none/u", "");
    dir.write("two/a.u", "");
    dir.write("two/b.u", "");
    dir.write("three/a.u", "");
    dir.write("three/b.u", "");
    dir.write("three/c.u", "");
    ErrCapture err;
    EXPECT_EQ(str(vnk_unit_file_in_directory(S("one"))), "a");
    EXPECT_EQ(vnk_unit_file_in_directory(S("missing")), nullptr);
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(vnk_unit_file_in_directory(S("none")), nullptr);
    EXPECT_EQ(err.text(), "unitinfo_tests: no unit file in directory `none'\n");
    ErrCapture clash;
    EXPECT_EQ(vnk_unit_file_in_directory(S("three")), nullptr);
    // The directory's own order decides which name comes where.
    std::string t = clash.text();
    EXPECT_EQ(t.rfind("unitinfo_tests: multiple unit files in directory `three':\n"
                      "unitinfo_tests: found `",
                      0),
              0u)
        << t;
    EXPECT_NE(t.find("\nunitinfo_tests: also found `"), std::string::npos) << t;
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 4);
    EXPECT_EQ(error_count, 2);
}

TEST_F(Utilities, LoadPath) {
    vnk_clear_load_path();
    ZSVector* dirs = ZSVector::vector();
    for (const char* d : {"a", "", "b"})
        dirs->addElement(S(d));
    vnk_extend_load_path(dirs);
    vnk_extend_load_path(ZSVector::vector());
    // Any collection, in the order of its enumerator.
    vnk_extend_load_path(ZSCons::cons(S("c"), ZSCons::cons(S("d"), nullptr)));
    ASSERT_EQ(vnk_load_path->length(), 5);
    EXPECT_EQ(str(vnk_load_path->_elementAtIndex(2)), "b");
    EXPECT_EQ(str(vnk_load_path->_elementAtIndex(4)), "d");
    // An empty directory is not the root: /tmp exists, tmp here does not.
    TempDir dir;
    EXPECT_EQ(vnk_search_file(S("tmp"), vnk_load_path, nullptr, nullptr), nullptr);
    dir.write("b/tmp", "");
    EXPECT_EQ(str(vnk_search_file(S("tmp"), vnk_load_path, nullptr, nullptr)), "b/tmp");
    set_load_path({});
}

} // namespace

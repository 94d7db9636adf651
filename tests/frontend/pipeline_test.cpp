// Whole units through kelc: the bundled worked units and the test units
// compile, their C passes gcc, collections change no output, and a program
// built with the resolver and the run-time library runs as its source says.
#include <filesystem>
#include <gtest/gtest.h>

#include "frontend_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kelc = shell_quote(KAL_KELC);
const std::string gcc_flags = "gcc -std=gnu17 -fcommon -fno-strict-aliasing -I " +
                              shell_quote(std::string(KAL_SOURCE_DIR) + "/runtime");

// The base unit with implementations of its classes, in DIR/kal: those of
// the fixture take the place of lib/kal's own.
void make_base_unit(const Scratch& s) {
    fs::create_directory(s.path("kal"));
    for (const char* from : {"/lib/kal", "/tests/frontend/fixtures/base"})
        for (auto& e : fs::directory_iterator(std::string(KAL_SOURCE_DIR) + from))
            fs::copy_file(e.path(), fs::path(s.path("kal")) / e.path().filename(),
                          fs::copy_options::overwrite_existing);
}

void copy_fixture_to(const Scratch& s, const std::string& fixture, const std::string& dir) {
    fs::create_directory(s.path(dir));
    for (auto& e : fs::directory_iterator(std::string(KAL_SOURCE_DIR) +
                                          "/tests/frontend/fixtures/" + fixture))
        fs::copy_file(e.path(), fs::path(s.path(dir)) / e.path().filename());
}

struct Source {
    const char* dir;
    const char* unit;
    const char* file;
};

} // namespace

TEST(Pipeline, EveryTestUnitCompilesAlikeWithCollections) {
    Scratch s;
    make_base_unit(s);
    for (const char* d : {"shapes", "geo", "box", "prec", "forms", "info"})
        copy_fixture_to(s, d, d);
    const Source sources[] = {
        {"kal", "kal", "State.t"},
        {"kal", "kal", "ByteString.t"},
        {"kal", "kal", "All.t"},
        {"kal", "kal", "Condition.t"},
        {"kal", "kal", "ConditionClass.t"},
        {"kal", "kal", "Runtime.t"},
        {"shapes", "shapes", "counter.t"},
        {"geo", "geo", "shape.t"},
        {"geo", "geo", "square.t"},
        {"box", "u", "box.t"},
        {"prec", "prec", "p.t"},
        {"forms", "u", "x.t"},
        {"info", "u", "box.t"},
    };
    for (const Source& src : sources) {
        std::string in = std::string("cd ") + src.dir + " && " + kelc + " -I ../kal -u " +
                         src.unit + " " + src.file;
        RunResult plain = s.shell(in + " plain.c plain.i");
        ASSERT_EQ(plain.status, 0) << src.file << ": " << plain.err;
        RunResult collected = s.shell(in + " gc.c gc.i -dgc 0");
        ASSERT_EQ(collected.status, 0) << src.file << ": " << collected.err;
        std::string dir = std::string(src.dir) + "/";
        EXPECT_EQ(without_dates(s.read(dir + "gc.c")), without_dates(s.read(dir + "plain.c")))
            << src.file;
        EXPECT_EQ(without_dates(s.read(dir + "gc.i")), without_dates(s.read(dir + "plain.i")))
            << src.file;
        RunResult gcc =
            s.shell(std::string("cd ") + src.dir + " && " + gcc_flags + " -fsyntax-only plain.c");
        EXPECT_EQ(gcc.status, 0) << src.file << ": " << gcc.err;
        EXPECT_EQ(gcc.err.find("error"), std::string::npos) << src.file << ": " << gcc.err;
    }
}

TEST(Pipeline, ProgramRunsAsGrouped) {
#ifndef KAL_RT_LINK
#define KAL_RT_LINK ""
#endif
#ifndef KAL_RT_LIB
    GTEST_SKIP() << "the run-time library is built on x86-64 only";
#else
    Scratch s;
    make_base_unit(s);
    copy_fixture_to(s, "prec", "prec");
    for (const char* f :
         {"State.t", "ByteString.t", "All.t", "Condition.t", "ConditionClass.t", "Runtime.t"})
        ASSERT_EQ(s.shell("cd kal && " + kelc + " -I . -u kal " + f).status, 0) << f;
    RunResult c = s.shell("cd prec && " + kelc + " -I ../kal -u prec p.t");
    ASSERT_EQ(c.status, 0) << c.err;
    RunResult zv = s.shell("cd prec && " + shell_quote(KAL_ZV) + " -static -I ../kal prec");
    ASSERT_EQ(zv.status, 0) << zv.err;
    RunResult link = s.shell("cd prec && " + gcc_flags + " -w -o prog prec-r.c p.c ../kal/*.c " +
                             shell_quote(KAL_RT_LIB) + " -Wl,-z,execstack " + KAL_RT_LINK);
    ASSERT_EQ(link.status, 0) << link.err;
    RunResult run = s.shell("prec/prog");
    // a ^ b | c is a ^ (b | c); = is right-associative and its left side an
    // atom, so a + b = c is a + (b = c); || is looser than &&, & tighter
    // than ==; ?: nests to the right. A string constant is a ByteString
    // object of its length and bytes.
    EXPECT_EQ(run.out, "1\n4 4\n11 5\n1\n1\n1\n15\n2\n12\n5 hello\n");
    EXPECT_EQ(run.status, 3);
#endif
}

// The single-unit definitions list the super references in the enumeration
// order of tables keyed by metas, so by the metas' serial numbers: making
// one object more or fewer while reading the unit file moves them. A unit
// of the small-files generator, as zv has always written it.
TEST(Pipeline, SuperReferenceOrderFollowsTheSerials) {
    Scratch s;
    make_base_unit(s);
    for (const char* f :
         {"State.t", "ByteString.t", "All.t", "Condition.t", "ConditionClass.t", "Runtime.t"})
        ASSERT_EQ(s.shell("cd kal && " + kelc + " -I . -u kal " + f).status, 0) << f;
    std::string script = std::string(KAL_SOURCE_DIR) + "/scripts/small-files-unit.sh";
    ASSERT_EQ(s.shell(shell_quote(script) + " 6 small").status, 0);
    RunResult c =
        s.shell("cd small && for f in *.t; do " + kelc + " -I ../kal -u small $f || exit 1; done");
    ASSERT_EQ(c.status, 0) << c.err;
    RunResult zv = s.shell("cd small && " + shell_quote(KAL_ZV) + " -1 -I .:../kal small");
    ASSERT_EQ(zv.status, 0) << zv.err;
    std::string defs = s.read("small/small-r.c");
    size_t refs = defs.find("static struct pymd_super super_refs[] = {\n");
    ASSERT_NE(refs, std::string::npos) << defs;
    std::string entry = "{(void *) &_sr_small_i_small_CN_i_small_Base, (void *) &_mr_c_small_CN, "
                        "(void *) &_mr_c_small_Base}";
    std::string expected = "static struct pymd_super super_refs[] = {\n";
    for (char n : std::string("52431")) {
        std::string e = entry;
        for (size_t at; (at = e.find("CN")) != std::string::npos;)
            e.replace(at, 2, std::string("C") + n);
        expected += e + (n == '1' ? "\n};\n" : ",\n");
    }
    EXPECT_EQ(defs.substr(refs, expected.size()), expected);
}

// kelc where it cannot finish: an output that cannot be made or written, a
// missing used unit, a run killed while writing. Each ends with a clear
// error and status 1 (or the signal), leaves no output, whole or in part,
// and leaves the sources as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include "../failure_support.h"
#include "frontend_support.h"

using namespace failure_test;

namespace {

struct FailureCase {
    const char* name;
    const char* setup;                // shell commands run in the scratch first, or ""
    std::vector<std::string> outputs; // C and info output arguments
    const char* err;                  // the whole error stream
    bool needsUser = false;           // permission bits do not stop root
};

const FailureCase failure_cases[] = {
    {"OutputDirectoryIsAFile",
     "echo text > plain",
     {"plain/counter.c"},
     "kelc: plain/counter.c: Not a directory\n"},
    {"InfoDirectoryIsAFile",
     "echo text > plain",
     {"counter.c", "plain/counter.i"},
     "kelc: plain/counter.i: Not a directory\n"},
    {"OutputDirectoryMissing",
     "",
     {"gone/counter.c"},
     "kelc: gone/counter.c: No such file or directory\n"},
    {"OutputDirectoryReadOnly",
     "mkdir ro && chmod 555 ro",
     {"ro/counter.c"},
     "kelc: ro/counter.c: Permission denied\n",
     true},
    {"FullDeviceAsC", "", {"/dev/full"}, "kelc: /dev/full: No space left on device\n"},
    {"FullDeviceAsInfo",
     "",
     {"counter.c", "/dev/full"},
     "kelc: /dev/full: No space left on device\n"},
    {"FullDeviceThroughALink",
     "ln -s /dev/full counter.c",
     {},
     "kelc: counter.c: No space left on device\n"},
    {"MissingUsedUnit",
     "sed -i 's/uses kal;/uses kal, nosuch;/' shapes.u",
     {},
     "shapes.u:3: nosuch.u: No such file or directory\n"},
    {"InputIsADirectory",
     "mv counter.t ct && mkdir counter.t",
     {},
     "kelc: counter.t: Is a directory\n"},
    {"UnitFileIsADirectory",
     "mv shapes.u su && mkdir shapes.u",
     {},
     "kelc: shapes.u: Is a directory\n"},
    {"UnitFileReadFails",
     "mv shapes.u su && ln -s /proc/self/mem shapes.u",
     {},
     "shapes.u:1: read error: Input/output error\n"
     "shapes.u:1: parse error at `' (parse error, expecting `UNIT')\n"},
};

class Failure : public testing::TestWithParam<FailureCase> {};

TEST_P(Failure, ClearErrorNoOutputSourcesKept) {
    const FailureCase& c = GetParam();
    if (c.needsUser && geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    Scratch s;
    s.copyFixture("shapes");
    if (*c.setup) {
        ASSERT_EQ(s.shell(c.setup).status, 0) << c.setup;
    }
    auto before = snapshot(s.dir());
    std::vector<std::string> args = {"-u", "shapes", "counter.t"};
    args.insert(args.end(), c.outputs.begin(), c.outputs.end());
    RunResult r = s.kelc(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(snapshot(s.dir()), before) << "an output or temporary was left, or a source touched";
    EXPECT_TRUE(is_char_device("/dev/full"));
}

INSTANTIATE_TEST_SUITE_P(Kelc, Failure, testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A source whose read fails half-way (the link leads to a file that opens
// but cannot be read) is an error at its place, and the run leaves nothing.
TEST(Failure, SourceReadErrorLeavesNoOutput) {
    Scratch s;
    s.copyFixture("shapes");
    ASSERT_EQ(s.shell("mv counter.t ct && ln -s /proc/self/mem counter.t").status, 0);
    auto before = snapshot(s.dir());
    RunResult r = s.kelc({"-u", "shapes", "counter.t"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("/counter.t:1: read error: Input/output error\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(snapshot(s.dir()), before) << "an output or temporary was left";
}

// A unit whose one source file compiles to a large C output, so that a run
// is still writing when it is stopped.
void write_large_unit(const Scratch& s) {
    s.copyFixture("shapes");
    std::string j = s.read("counter.j"), t = s.read("counter.t"), decls, defs;
    for (int i = 0; i < 1500; ++i) {
        std::string n = std::to_string(i);
        decls += "  int m" + n + " int a;\n";
        defs += "  int m" + n + " int a\n  {\n    int k = a * " + n + ";\n    while (k > " + n +
                ")\n      k -= [self add k to a];\n    return k + count;\n  }\n";
    }
    j.insert(j.rfind("end;"), decls);
    t.insert(t.rfind("end;"), defs);
    s.write("counter.j", j);
    s.write("counter.t", t);
}

// Killed while writing: the signal ends the run, and neither the output nor
// its temporary survives; SIGABRT is what an internal failure raises.
TEST(Failure, InterruptedRunLeavesNoOutput) {
    Scratch s;
    write_large_unit(s);
    auto before = snapshot(s.dir());
    std::vector<std::string> kelc = {KAL_KELC, "-I", kal_lib_dir(), "-u", "shapes", "counter.t"};
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGABRT}) {
        Killed k = run_and_kill(s.dir(), kelc, "counter.c", sig);
        ASSERT_TRUE(k.signalled) << "finished before the signal " << sig;
        EXPECT_EQ(k.signal, sig);
        EXPECT_EQ(snapshot(s.dir()), before) << "signal " << sig;
    }
    // A write beyond the file-size limit raises its own signal mid-write.
    RunResult r = s.shell("ulimit -f 8; exec " + shell_quote(KAL_KELC) + " -I " +
                          shell_quote(kal_lib_dir()) + " -u shapes counter.t");
    EXPECT_EQ(r.status, 128 + SIGXFSZ);
    EXPECT_EQ(snapshot(s.dir()), before);
    // Unhindered, the same run writes both outputs under their names only.
    ASSERT_EQ(s.kelc({"-u", "shapes", "counter.t"}).status, 0);
    auto after = snapshot(s.dir());
    EXPECT_EQ(after.size(), before.size() + 2);
    EXPECT_TRUE(after.count("counter.c") && after.count("counter.i"));
}

} // namespace

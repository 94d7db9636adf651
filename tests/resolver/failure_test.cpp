// zv where it cannot finish: definition files that cannot be made or
// written, a missing used unit or info file, a run killed while writing.
// Each ends with a clear error and status 1 (or the signal), leaves no
// definition file, whole or in part, and leaves the unit and info files as
// they were.

#include "../failure_support.h"
#include "zv_support.h"

using namespace zv_test;
using failure_test::is_char_device;
using failure_test::Killed;
using failure_test::run_and_kill;
using failure_test::snapshot;

namespace {

// The fixture units copied into dir/src, so that a run that touched them
// would show.
void copy_units(const fs::path& dir) {
    fs::create_directories(dir / "src");
    for (const char* unit : {"kal", "geo", "prog"})
        fs::copy(fs::path(KAL_FIXTURES) / unit, dir / "src" / unit, fs::copy_options::recursive);
}

struct FailureCase {
    const char* name;
    const char* setup; // shell commands run in the scratch first, or ""
    const char* cwd;   // where zv runs, below the scratch
    std::vector<std::string> args;
    const char* err; // the whole error stream
    bool needsUser = false;
};

// "gone" is a working directory removed before zv starts.
const FailureCase failure_cases[] = {
    {"DirectoryRemoved",
     "mkdir gone",
     "gone",
     {"-static", "prog"},
     "zv: prog-r.c: No such file or directory\n"},
    {"DirectoryReadOnly",
     "mkdir ro && chmod 555 ro",
     "ro",
     {"-static", "prog"},
     "zv: prog-r.c: Permission denied\n",
     true},
    {"HeaderOnFullDevice",
     "ln -s /dev/full prog-r.h",
     ".",
     {"-static", "prog"},
     "zv: prog-r.h: No space left on device\n"},
    {"CFileOnFullDevice",
     "ln -s /dev/full prog-r.c",
     ".",
     {"prog"},
     "zv: prog-r.c: No space left on device\n"},
    {"HeaderAloneOnFullDevice",
     "ln -s /dev/full prog-r.h",
     ".",
     {"-n", "prog"},
     "zv: prog-r.h: No space left on device\n"},
    {"MissingUsedUnit",
     "rm -r src/geo",
     ".",
     {"-static", "prog"},
     "src/prog/prog.u:5: geo.u: No such file or directory\n"
     "src/prog/prog.u:7: no known unit: `geo'\n"},
    {"MissingInfoFile",
     "rm src/prog/Label.i",
     ".",
     {"-static", "prog"},
     "zv: in unit \"prog\":\nzv: src/prog/Label.i: No such file or directory\n"},
    {"MissingInfoFileOfUsedUnit",
     "rm src/geo/Shape.i",
     ".",
     {"-1", "prog"},
     "zv: src/geo/Shape.i: No such file or directory\n"},
    {"InfoFileIsADirectory",
     "mv src/prog/Label.i li && mkdir src/prog/Label.i",
     ".",
     {"-static", "prog"},
     "zv: in unit \"prog\":\nzv: src/prog/Label.i: Is a directory\n"},
    {"InfoFileOfAnotherUnit",
     "cp src/geo/Shape.i src/prog/Label.i",
     ".",
     {"-static", "prog"},
     "src/prog/Label.i: at top level:\n"
     "src/prog/Label.i:23: main extension of instance geo.Shape belongs to "
     "`src/geo/Shape.j'\n"
     "src/prog/Label.i:23: main extension of class geo.Shape belongs to `src/geo/Shape.j'\n"},
    {"InfoFileReadFails",
     "mv src/prog/Label.i li && ln -s /proc/self/mem src/prog/Label.i",
     ".",
     {"-static", "prog"},
     "src/prog/Label.i: at top level:\nsrc/prog/Label.i:1: read error: Input/output error\n"},
    {"UnitFileReadFails",
     "mv src/geo/geo.u gu && ln -s /proc/self/mem src/geo/geo.u",
     ".",
     {"-static", "prog"},
     "src/geo/geo.u:1: read error: Input/output error\n"
     "src/geo/geo.u:1: parse error at `' (parse error, expecting `UNIT')\n"
     "src/prog/prog.u:7: no known unit: `geo'\n"},
    {"UnitFileIsADirectory",
     "mv src/geo/geo.u gu && mkdir src/geo/geo.u",
     ".",
     {"-static", "prog"},
     "src/prog/prog.u:5: src/geo/geo.u: Is a directory\n"
     "src/prog/prog.u:7: no known unit: `geo'\n"},
};

class Failure : public testing::TestWithParam<FailureCase> {};

TEST_P(Failure, ClearErrorNoOutputUnitsKept) {
    const FailureCase& c = GetParam();
    if (c.needsUser && geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    Scratch s;
    copy_units(s.path());
    std::string root = quoted(s.path().string());
    if (*c.setup) {
        ASSERT_EQ(std::system(("cd " + root + " && " + c.setup).c_str()), 0) << c.setup;
    }
    auto before = snapshot(s.path());
    std::string cmd = "cd " + quoted((s.path() / c.cwd).string()) + " && ";
    if (std::string(c.cwd) == "gone")
        cmd += "rmdir " + quoted((s.path() / "gone").string()) + " && ";
    cmd += quoted(KAL_ZV) + " -I " + (std::string(c.cwd) == "." ? "src" : root + "/src");
    for (const std::string& a : c.args)
        cmd += " " + a;
    cmd += " >" + root + "/out.txt 2>" + root + "/err.txt";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(read_file(s.path() / "err.txt"), c.err);
    fs::remove(s.path() / "out.txt");
    fs::remove(s.path() / "err.txt");
    EXPECT_EQ(snapshot(s.path()), before)
        << "a definition file or temporary was left, or an input touched";
    EXPECT_TRUE(is_char_device("/dev/full"));
}

INSTANTIATE_TEST_SUITE_P(Zv, Failure, testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit "big" of many classes with their own selectors: definition files
// large enough that a run is still writing when it is stopped.
void write_large_unit(const fs::path& dir) {
    const int classes = 300, own = 4;
    std::string unit = "unit big\n  uses kal;\n";
    for (int c = 0; c < classes; ++c) {
        std::string name = "C" + std::to_string(c), sels = "(selectors", meths = " (methods";
        for (int k = 0; k < own; ++k) {
            std::string sel = "i_s" + std::to_string(c * own + k) + "_i";
            sels += "\n (\"" + sel + "\" \"\" \"i\")";
            meths += "\n  (\"" + sel + "\" i_" + name + "_" + std::to_string(k) + ")";
        }
        if (c == 0) {
            sels += "\n (\"i_main_r\" \"r\" \"\")";
            meths += "\n  (\"i_main_r\" i_main)";
        }
        unit += "  class " + name + " file \"" + name + ".t\";\n";
        write_file(dir / "big" / (name + ".i"),
                   info_head() + sels + ")\n(strings)\n(extension nil (instance \"big\" \"" + name +
                       "\") (file \"" + name + ".t\")\n (supers (\"kal\" \"State\"))\n" + meths +
                       "))\n(extension nil (class \"big\" \"" + name + "\") (file \"" + name +
                       ".t\")\n (supers (\"kal\" \"State\"))))\n");
    }
    write_file(dir / "big" / "big.u", unit + "end;\n");
}

// Killed while writing: the signal ends the run, and neither definition
// file nor a temporary survives.
TEST(Failure, InterruptedRunLeavesNoOutput) {
    Scratch s;
    write_large_unit(s.path());
    auto before = snapshot(s.path());
    std::vector<std::string> zv = {KAL_ZV, "-I", KAL_FIXTURES, "-static", "big"};
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        Killed k = run_and_kill(s.path(), zv, "big-r.c", sig);
        ASSERT_TRUE(k.signalled) << "finished before the signal " << sig;
        EXPECT_EQ(k.signal, sig);
        EXPECT_EQ(snapshot(s.path()), before) << "signal " << sig;
    }
    // A write beyond the file-size limit raises its own signal mid-write.
    std::string cmd = "cd " + quoted(s.path().string()) + " && ulimit -f 8 && exec " +
                      quoted(KAL_ZV) + " -I " + quoted(KAL_FIXTURES) +
                      " -static big >/dev/null 2>&1";
    int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFSIGNALED(raw) || (WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + SIGXFSZ)) << raw;
    EXPECT_EQ(snapshot(s.path()), before);
    // Unhindered, the same run writes both files under their names only.
    Result r = run_zv(s.path(), {"-static", "big"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto after = snapshot(s.path());
    EXPECT_EQ(after.size(), before.size() + 2);
    EXPECT_TRUE(after.count("big-r.c") && after.count("big-r.h"));
}

} // namespace

// The command line, the main-method rule and the outputs of zv.
#include "zv_support.h"

using namespace zv_test;

namespace {

struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    // An empty string is found in any text, so "" here or in err means that the stream is not
    // checked.
    const char* out; // a part of the standard output, or ""
    const char* err; // a part of the error stream, or ""
    bool files;      // whether prog-r.h is left
};

class Cli : public testing::TestWithParam<CliCase> {};

// Each case runs in a fresh scratch, so a prog-r.h found afterwards comes from this run. The
// header alone stands for the output files.
TEST_P(Cli, StatusStreamsAndFiles) {
    const CliCase& c = GetParam();
    Scratch s;
    Result r = run_zv(s.path(), c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.has(s.path() / "prog-r.h"), c.files);
}

// The cases also fix how arguments are read. An option's value may follow as its own word or be
// joined to it, and the last -u wins: "-u geo -uprog" resolves prog. A second -y is refused, yet
// an unknown option with two dashes is passed over. Help and version end with status 0 and leave
// no files, even without a unit.
const CliCase cli_cases[] = {
    {"TwoUnits",
     {"prog", "extra"},
     1,
     "",
     "zv: bad option/argument: extra\nzv (zv), version",
     false},
    {"UnknownOption", {"-q", "prog"}, 1, "", "zv: bad option/argument: -q\n", false},
    {"MisspeltOption", {"-statics", "prog"}, 1, "", "bad option/argument: -statics", false},
    {"SecondApplication",
     {"-y", "geo", "-y", "geo", "prog"},
     1,
     "",
     "bad option/argument: -y",
     false},
    {"Help", {"-h"}, 0, "usage: zv [options] [unit]\noptions:\n --version\t", "", false},
    {"HelpPrefix",
     {"-?x"},
     0,
     " -v-non-deferred-instances\tlist non-deferred instances\n",
     "",
     false},
    {"Version", {"--version"}, 0, "\"0.1\"\n", "", false},
    {"LongVersion", {"-v", "--version"}, 0, "zv, version \"0.1\" (", "", false},
    {"OtherLongOptionIgnored", {"--colour", "-static", "prog"}, 0, "", "", true},
    {"NoUnit", {"-static"}, 1, "", "zv: missing unit name\n", false},
    {"OptionWithoutArgument", {"-u"}, 1, "", "option needs argument: `-u'", false},
    {"UnitByOption", {"-static", "-u", "geo", "-uprog"}, 0, "", "", true},
    {"NoSuchUnit", {"nowhere"}, 1, "", "nowhere", false},
    {"AppDependsOnUnit",
     {"-y", "prog", "geo"},
     1,
     "",
     "app unit `prog' depends on unit `geo'",
     false},
    {"Totals", {"-v", "-static", "prog"}, 0, "16 classes, 18 selectors, ", "total ", true},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Zv, Cli, testing::ValuesIn(cli_cases),
                         [](const testing::TestParamInfo<CliCase>& p) { return p.param.name; });

TEST(Driver, HeaderOnlyWithoutCFileAndMainCheck) {
    Scratch s;
    // The unit's one class has no methods at all, so nothing in it can serve as main.
    write_unit(s.path(), "nomain", {"N"});
    write_file(s.path() / "nomain" / "N.i",
               info_head() + "(selectors)\n(strings)\n(extension nil (instance \"nomain\" \"N\")"
                             " (file \"N.t\") (supers (\"kal\" \"State\"))))\n");
    std::string dir = s.path().string();
    // With -n only the header is written, and the lack of a main method is no error.
    Result r = run_zv(s.path(), {"-I", dir, "-n", "-static", "nomain"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has(s.path() / "nomain-r.h"));
    EXPECT_FALSE(r.has(s.path() / "nomain-r.c"));
    // With the C file the main method is required, except for loading into
    // an application.
    for (const char* mode : {"-static", "-Y"}) {
        // The scratch is shared with the -n run, which has already left a nomain-r.h there. After
        // a failed run that header must not be found either.
        r = run_zv(s.path(), {"-I", dir, mode, "nomain"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("zv: definition of main not found\n"), std::string::npos) << r.err;
        EXPECT_FALSE(r.has(s.path() / "nomain-r.h"));
        EXPECT_FALSE(r.has(s.path() / "nomain-r.c"));
    }
    // With geo as the application, the unit is resolved for loading into it, and the same unit
    // without main now passes.
    r = run_zv(s.path(), {"-I", dir, "-y", "geo", "nomain"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// Classes A and B each give the selector i_main_r a C function of their own, so there are two
// candidates for main and no rule to choose one.
TEST(Driver, TwoMainMethodsLeaveNoOutput) {
    Scratch s;
    write_unit(s.path(), "twomain", {"A", "B"});
    for (const char* c : {"A", "B"})
        write_file(s.path() / "twomain" / (std::string(c) + ".i"),
                   info_head() +
                       "(selectors (\"i_main_r\" \"r\" \"\"))\n(strings)\n"
                       "(extension nil (instance \"twomain\" \"" +
                       c + "\") (file \"" + c +
                       ".t\") (supers (\"kal\" \"State\"))\n (methods (\"i_main_r\" i_" + c +
                       "_main_r))))\n");
    Result r = run_zv(s.path(), {"-I", s.path().string(), "-static", "twomain"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("internal error\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ambiguous definition of main\n"), std::string::npos) << r.err;
    EXPECT_FALSE(r.has(s.path() / "twomain-r.h"));
    EXPECT_FALSE(r.has(s.path() / "twomain-r.c"));
}

// -1 cancels -y: the same definitions as -1 alone.
TEST(Driver, SingleUnitCancelsApplication) {
    // Each run gets its own scratch, since both write files of the same names.
    Scratch a, b;
    ASSERT_EQ(run_zv(a.path(), {"-1", "prog"}).status, 0);
    ASSERT_EQ(run_zv(b.path(), {"-1", "-y", "geo", "prog"}).status, 0);
    for (const char* f : {"prog-r.h", "prog-r.c"}) {
        std::string x = read_file(a.path() / f), y = read_file(b.path() / f);
        // Past the banner's two lines.
        EXPECT_EQ(x.substr(x.find('\n', x.find('\n') + 1)),
                  y.substr(y.find('\n', y.find('\n') + 1)));
    }
}

// An output that cannot be made ends the run with status 1 and leaves no
// half of the pair behind.
TEST(Driver, UnopenableHeaderRemovesTheCFile) {
    Scratch s;
    // A directory in the header's place cannot be opened for writing, and as it is not empty, a
    // plain remove cannot clear it away. The C file must then go as well.
    fs::create_directories(s.path() / "prog-r.h" / "inside");
    Result r = run_zv(s.path(), {"-static", "prog"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("prog-r.h: "), std::string::npos) << r.err;
    EXPECT_FALSE(r.has(s.path() / "prog-r.c"));
}

} // namespace

namespace {

// With -1 the registration function declares what it calls, used units and
// -x units alike, the latter in C-identifier form.
TEST(Driver, RegistrationDeclaresTheUnitsItCalls) {
    Scratch s;
    Result r = run_zv(s.path(), {"-1", "-x", "extra.unit", "prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string c = read_file(s.path() / "prog-r.c");
    // The dot of "extra.unit" becomes an underscore, since the name is part of a C function's
    // name.
    size_t decl = c.find("void pym_register_unit_extra_unit (void);\n");
    // One string holds both calls, so their order is tested too: the used unit registers before
    // the one given by -x.
    size_t call = c.find("  pym_register_unit_geo ();\n  pym_register_unit_extra_unit ();\n");
    ASSERT_NE(decl, std::string::npos) << c.substr(c.size() - 600);
    EXPECT_NE(c.find("void pym_register_unit_geo (void);\n"), std::string::npos);
    ASSERT_NE(call, std::string::npos);
    // C needs the declaration ahead of the call, so being somewhere in the file is not enough.
    EXPECT_LT(decl, call);
    EXPECT_NE(c.find("void (*pym_main_registration) (void) = pym_register_unit_prog;\n"),
              std::string::npos);
    EXPECT_EQ(count_of(read_file(s.path() / "prog-r.h"), "#endif\n"), 2);
}

} // namespace

namespace {

// A write that fails (here: beyond the file-size limit) is an error, and the
// run leaves neither file.
TEST(Driver, WriteErrorLeavesNoOutput) {
    Scratch s;
    // Going over the limit normally kills the process with SIGXFSZ. The shell ignores that signal
    // and zv inherits this, so the write itself fails and zv can report it. The limit is set in
    // the child shell and does not touch the test process.
    std::string cmd = "cd " + quoted(s.path().string()) + " && ulimit -f 4 && trap '' XFSZ && " +
                      quoted(KAL_ZV) + " -I " + quoted(KAL_FIXTURES) +
                      " -static prog >/dev/null 2>err.txt";
    int raw = std::system(cmd.c_str());
    // Makes sure that zv ended by itself and was not killed by the signal; only then does the exit
    // status mean anything.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::string err = read_file(s.path() / "err.txt");
    EXPECT_NE(err.find("prog-r.c: File too large"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(s.path() / "prog-r.c"));
    EXPECT_FALSE(fs::exists(s.path() / "prog-r.h"));
}

// A unit without classes still has its unit record, with empty lists.
TEST(Driver, UnitWithoutClasses) {
    Scratch s;
    // The unit has no class of its own, so the main method that -static asks for has to come from
    // the units it uses.
    write_file(s.path() / "empty" / "empty.u", "unit empty\n  uses prog;\nend;\n");
    Result r = run_zv(s.path(), {"-I", s.path().string(), "-static", "empty"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string c = read_file(s.path() / "empty-r.c");
    EXPECT_NE(c.find("static struct pymd_extension *pymd_extensions_empty[] = {\n};\n"),
              std::string::npos);
    // The 5 is the length of the name "empty".
    EXPECT_NE(c.find("static struct pymd_unit _ud_empty = {\n{\"empty\", 5},\n0, 0,\n0, 0\n};\n"),
              std::string::npos);
    // The two tables differ when there is nothing to list: the extension table is written with no
    // entries, the metas table is left out.
    EXPECT_EQ(c.find("pymd_metas_empty"), std::string::npos);
    // The unit list puts the used unit before the one that uses it, and the resolved unit ends it.
    EXPECT_NE(c.find("&_ud_prog,\n&_ud_empty\n};"), std::string::npos);
}

} // namespace

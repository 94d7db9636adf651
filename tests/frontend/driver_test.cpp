// kelc as a program: the command line, the outputs and their removal, the
// statistics, the exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend_support.h"

namespace {

const char usage_tail[] =
    "usage: kelc options input [ output [ info ] ]\n"
    "options:\n"
    " -dgc <n>\tif n < 0, inhibit garbage collection\n"
    "\t\tif n >= 0, set gc debugging to N\n"
    " -h -?\t\tprint help on stdout and exit\n"
    " -v\t\tincrease verbosity\n"
    " --version\tprint version on stdout and exit\n"
    " -u <unit>\tname the UNIT to use (mandatory)\n"
    " -1             generate code for single-unit resolution\n"
    " -f\t\tmodify behaviour.  Flags currently implemented are:\n"
    "\t\t-flookup-direct, -flookup-lookup, -flookup-send\n"
    "\t\t-fatomic-gc -fincremental-gc\n"
    "\t\t-freadable-c -ftrace-identifiers\n"
    "                -fno-checks -fno-post-checks -fno-pre-checks\n"
    "                -fcheck-extension-address\n"
    " -I <path>\tadd elements from the colon separated PATH to the load path\n"
    " -precious\tdon't unlink output files in case of errors\n"
    " -Wno-empty\tdo not warn about empty expression\n"
    " -Wno-comment   do not warn about double-slash comments\n"
    " -Wno-redeclare\t... about unqualified redeclaration of undeferred method\n";

const char version_head[] = "kelc (kelc), version \"0.1\" (";

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

} // namespace

TEST(Driver, UsageAndVersion) {
    Scratch s;
    RunResult help = s.kelc({"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, sizeof version_head - 1), version_head);
    EXPECT_EQ(help.out.substr(help.out.find('\n') + 1), usage_tail);
    EXPECT_EQ(help.err, "");
    // Without an input the usage goes to the error stream.
    RunResult none = s.kelc({"-u", "u"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err.substr(none.err.find('\n') + 1), usage_tail);
    RunResult version = s.kelc({"--version", "-x"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "\"0.1\"\n");
    RunResult verbose = s.kelc({"-v", "--version"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(verbose.out.substr(0, 21), "kalc, version \"0.1\" (");
}

TEST(Driver, BadCommandLines) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--foo", "x.t"}, "kelc: missing unit name\n"},
        {{"-u", "u", "a", "b", "c", "d"}, "kelc: d: filename arguments already specified\n"},
        {{"-u", "u", "-dgc", "-1", "x.t"}, "kelc: option needs argument: `-dgc'\n"},
        {{"-x", "-1x", "-vv", "-preciousx", "-Wfoo", "-fnope", "-dx", "-u", "u", "x.t"},
         "kelc: bad option: -x\nkelc: bad option: -1x\nkelc: bad option: -vv\n"
         "kelc: bad option: -preciousx\nkelc: bad option: -Wfoo\nkelc: bad option: -fnope\n"
         "kelc: bad option: -dx\n"},
        {{"-u", "nounit", "x.t"}, "kelc: nounit.u: No such file or directory\n"},
    };
    Scratch s;
    for (const Case& c : cases) {
        RunResult r = s.kelc(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err, c.message);
    }
    // An input that is not a file of the unit: no totals line even with -v.
    s.copyFixture("box");
    RunResult r = s.kelc({"-v", "-u", "u", "nope.t"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kelc: unit `u' has no file `nope.t'\n");
}

TEST(Driver, OutputsAndStatistics) {
    Scratch s;
    s.copyFixture("box");
    RunResult ok = s.kelc({"-v", "-u", "u", "box.t"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "total 91 lines, 0 errors, 0 warnings\n");
    EXPECT_TRUE(s.exists("box.c") && s.exists("box.i"));
    // -dgc 0 collects after every file read for declarations: the same
    // outputs.
    std::string c = s.read("box.c"), info = s.read("box.i");
    RunResult collected = s.kelc({"-dgc", "0", "-u", "u", "box.t"});
    EXPECT_EQ(collected.status, 0) << collected.err;
    EXPECT_EQ(without_dates(s.read("box.c")), without_dates(c));
    EXPECT_EQ(without_dates(s.read("box.i")), without_dates(info));

    // Per file at -v -v, the nested reads announced at -v -v -v.
    RunResult chatty = s.kelc({"-v", "-v", "-v", "-u", "u", "box.t"});
    EXPECT_TRUE(contains(chatty.err, "entering " + s.path("box.j") + " from 0 nil\n"))
        << chatty.err;
    EXPECT_TRUE(contains(chatty.err, s.path("box.j") + ": 21 lines, 0 errors, 0 warnings\n"));
    EXPECT_TRUE(contains(chatty.err, s.path("box.t") + ": 17 lines, 0 errors, 0 warnings\n"));

    // An error in the declaration pass removes outputs of an earlier run,
    // unless -precious.
    std::string j = s.read("box.j");
    s.write("box.j", j.replace(j.find("int by;"), 7, "int ;"));
    RunResult bad = s.kelc({"-v", "-u", "u", "box.t"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(contains(bad.err, "box.j:19: parse error at `;' (parse error")) << bad.err;
    EXPECT_TRUE(contains(bad.err, " errors, 0 warnings\n")) << bad.err;
    EXPECT_FALSE(s.exists("box.c") || s.exists("box.i"));
    s.write("box.c", "old");
    s.write("box.i", "old");
    EXPECT_EQ(s.kelc({"-precious", "-u", "u", "box.t"}).status, 1);
    EXPECT_EQ(s.read("box.c"), "old");
    EXPECT_EQ(s.read("box.i"), "old");

    // An error in a method body comes once both outputs are open: they are
    // removed, and kept under their names with -precious, the C as far as
    // it was written.
    s.copyFixture("box");
    std::string t = s.read("box.t");
    s.write("box.t", t.replace(t.find("int area { }"), 12, "int area { return nosuch; }"));
    RunResult body = s.kelc({"-u", "u", "box.t"});
    EXPECT_EQ(body.status, 1);
    EXPECT_TRUE(contains(body.err, "box.t:14: undeclared variable `nosuch'\n")) << body.err;
    EXPECT_FALSE(s.exists("box.c") || s.exists("box.i"));
    auto before = s.shell("ls").out;
    EXPECT_EQ(s.kelc({"-precious", "-u", "u", "box.t"}).status, 1);
    EXPECT_TRUE(contains(s.read("box.c"), "/* Start of main extension of class u.Box.  */"));
    EXPECT_TRUE(s.exists("box.i"));
    EXPECT_EQ(s.shell("ls").out, "box.c\nbox.i\n" + before) << "a temporary was left";
}

TEST(Driver, OutputNames) {
    Scratch s;
    s.copyFixture("box");
    // Names given, and defaults from the input's base name in the current
    // directory.
    EXPECT_EQ(s.kelc({"-u", "u", "box.t", "out.c", "out.i"}).status, 0);
    EXPECT_TRUE(s.exists("out.c") && s.exists("out.i") && !s.exists("box.c"));
    // An output that is an input is refused before anything is removed.
    std::string source = s.read("box.t"), interface = s.read("box.j");
    RunResult same = s.kelc({"-u", "u", "box.t", "new.c", "box.j"});
    EXPECT_EQ(same.status, 1);
    EXPECT_TRUE(contains(same.err, "box.j: refusing to overwrite an input file")) << same.err;
    EXPECT_EQ(s.read("box.j"), interface);
    EXPECT_FALSE(s.exists("new.c"));
    RunResult self = s.kelc({"-u", "u", "box.t", "box.t"});
    EXPECT_EQ(self.status, 1);
    EXPECT_EQ(s.read("box.t"), source);
    // An output that cannot be created fails the run and leaves nothing.
    RunResult blocked = s.kelc({"-u", "u", "box.t", "ok.c", "no/such/dir.i"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_FALSE(s.exists("ok.c"));
}

// The outputs are compared with the files the run reads: an interface file
// of the base unit that it read is refused, a source file of the unit that
// it does not read is not.
TEST(Driver, OutputsComparedWithTheFilesRead) {
    Scratch s;
    s.copyFixture("box");
    std::filesystem::create_directory(s.path("kal"));
    for (auto& e : std::filesystem::directory_iterator(kal_lib_dir()))
        std::filesystem::copy_file(e.path(), s.path("kal/" + e.path().filename().string()));
    s.write("u.u", "unit u\nuses kal;\nclass Box file \"box.t\";\nclass Spare file "
                   "\"spare.t\";\nend;\n");
    s.write("spare.t", "not read");
    std::string state = s.read("kal/State.j");
    RunResult read = s.kelc({"-I", "kal", "-u", "u", "box.t", "new.c", "kal/State.j"}, true);
    EXPECT_EQ(read.status, 1);
    EXPECT_TRUE(contains(read.err, "kal/State.j: refusing to overwrite an input file")) << read.err;
    EXPECT_EQ(s.read("kal/State.j"), state);
    RunResult unread = s.kelc({"-I", "kal", "-u", "u", "box.t", "spare.t", "spare.i"}, true);
    EXPECT_EQ(unread.status, 0) << unread.err;
    EXPECT_NE(s.read("spare.t"), "not read");
}

TEST(Driver, PreambleFollowsTheFlags) {
    Scratch s;
    s.copyFixture("box");
    ASSERT_EQ(s.kelc({"-u", "u", "box.t"}).status, 0);
    std::string plain = s.read("box.c");
    EXPECT_EQ(plain.substr(0, plain.find('\n') + 1), "# 1 \"" + s.path("box.t") + "\"\n");
    EXPECT_TRUE(contains(plain, "   version \"0.1\" ("));
    EXPECT_TRUE(contains(plain, ").  */\n\n#include <kal/pym.h>\n\nstatic char _kelc_created[0] "
                                "__attribute__ ((unused));\n\n"));
    ASSERT_EQ(
        s.kelc({"-1", "-freadable-c", "-fcheck-extension-address", "-u", "u", "box.t"}).status, 0);
    std::string flagged = s.read("box.c");
    EXPECT_EQ(flagged.substr(0, 25), "/* Generated by kelc (kel");
    EXPECT_TRUE(contains(flagged, "#define CURRENT_UNIT u\n\n#include <kal/pym.h>\n\n#include "
                                  "<kal/util.h>\n"));
}

TEST(Driver, CheckFlagsLaterOptionsWin) {
    Scratch s;
    s.copyFixture("shapes");
    std::string j = s.read("counter.j");
    s.write("counter.j",
            j.replace(j.find("pre a >= 0 && b >= 0;"), 21, "pre a >= 0 && b >= 0 post a >= 0;"));
    struct Case {
        std::vector<std::string> flags;
        bool pre, post;
    };
    const Case cases[] = {
        {{}, true, true},
        {{"-fno-checks"}, false, false},
        {{"-fno-checks", "-fpost-checks"}, false, true},
        {{"-fno-pre-checks"}, false, true},
        {{"-fno-post-checks", "-fchecks"}, true, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.flags;
        args.insert(args.end(), {"-u", "shapes", "counter.t"});
        RunResult r = s.kelc(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string code = s.read("counter.c");
        EXPECT_EQ(code.find("if (c_kal_Runtime_preconditions_enabled)") != std::string::npos,
                  c.pre);
        EXPECT_EQ(code.find("if (c_kal_Runtime_postconditions_enabled)") != std::string::npos,
                  c.post);
    }
}

TEST(Driver, WriteErrorsFailTheRunAndLeaveNoOutput) {
    // Files are limited to 4 KiB, and writes beyond fail (the signal of the
    // limit ignored): the C output is cut short, which must not pass.
    Scratch s;
    s.copyFixture("shapes");
    RunResult r = s.shell("trap '' XFSZ; ulimit -f 8; " + shell_quote(KAL_KELC) + " -I " +
                          shell_quote(kal_lib_dir()) + " -u shapes counter.t");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kelc: counter.c: File too large\n");
    EXPECT_FALSE(s.exists("counter.c") || s.exists("counter.i"));
}

// Sources the fuzzing of the scanner and parser found to crash kelc: each
// gives its diagnostics and status 1. A fixture holds the interface file, a
// line "%%" and the implementation file (without that line, all of it is the
// interface) of a unit u whose classes are all in u.t.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend_support.h"

namespace {

struct Case {
    const char* fixture;
    const char* classes;  // the unit's classes, each "class NAME file ..." line
    const char* reported; // a diagnostic the run must give
};

std::string read_fixture(const std::string& name) {
    std::ifstream in(std::string(KAL_FIXTURES) + "/malformed/" + name + ".kal", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Malformed, CrashingSourcesGiveDiagnostics) {
    const Case cases[] = {
        // an invented super: the class has no main extension to load
        {"invented-super-then-parse-error", "A", "inventing class `P'"},
        // a body skipped for its declarations, cut in a "for ("
        {"statement-after-parse-errors", "Co Counr", "parse error at `for'"},
        // a conditional of undeclared names whose resolution failed
        {"conditional-of-undeclared-after-errors", "X", "invocation wasn't resolved"},
        // a "catch (self) n + 1" in a skipped body
        {"null-argument-in-overload-resolution", "X clas1", "parse error at `x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string text = read_fixture(c.fixture), interface = text, implementation;
        ASSERT_FALSE(text.empty());
        if (size_t sep = text.find("\n%%\n"); sep != std::string::npos) {
            interface = text.substr(0, sep + 1);
            implementation = text.substr(sep + 4);
        }
        Scratch s;
        std::string unit = "unit u\nuses kal;\n";
        std::istringstream names(c.classes);
        for (std::string name; names >> name;)
            unit += "class " + name + " file \"u.t\";\n";
        s.write("u.u", unit + "end;\n");
        s.write("u.j", interface);
        s.write("u.t", implementation);
        RunResult r = s.shell("timeout 20 " + shell_quote(KAL_KELC) + " -I " +
                              shell_quote(kal_lib_dir()) + " -u u u.t");
        // A crash or an abort ends by a signal (a shell status above 128).
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.reported), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("abort"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    }
}

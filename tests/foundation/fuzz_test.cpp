// Malformed input to the s-expression reader, formac and the date parser,
// in process, and to zslisp in child processes: mutations of the lisp
// fixtures and of sample formats and dates, with a fixed seed. Bad input must
// end in the condition `error' (or, for zslisp, exit status 1 with a
// message), never in a crash, a hang or a sanitizer report.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ZSDate.h"
#include "foundation/ZSNumber.h"
#include "tests/foundation/lisp_support.h"
#include "tests/foundation/mutator.h"
#include "tests/foundation/reader_oracle.h"

extern char** environ;

using namespace lisp_test;
using fuzz::certainly_malformed;
using fuzz::shown;

namespace {

const std::string lisp_dir = KAL_FIXTURES "/../lisp";
const char* const lisp_seeds[] = {"builtins.l", "collect.l", "collected.l", "depth.l", "fatal.l"};

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    for (const char* name : lisp_seeds)
        out.push_back(fuzz::file_text(lisp_dir + "/" + name));
    return out;
}

// Reads every datum of its string argument; answers their count.
ZSObject* subr_fuzz_read(ZSObject* const* a, int, ZSObject*) {
    ZSLocal<ZSLLex> lex(ZSLLex::lexerWithString(a[0]));
    int n = 0;
    while (lex->read() != static_cast<ZSObject*>(zsl_lex_eof))
        n++;
    return ZSNumber::numberWithInt(n);
}

// formac of its string argument as the format, with one argument of each kind.
ZSObject* subr_fuzz_formac(ZSObject* const* a, int, ZSObject*) {
    static int word = 7;
    return formac(nullptr, a[0], 42, -7L, 3000000000ULL, "text", a[0], 2.5, &word, 'c', nullptr);
}

// The date of its string argument, printed; nil when it is no date.
ZSObject* subr_fuzz_date(ZSObject* const* a, int, ZSObject*) {
    ZSDate* d = ZSDate::dateWithString(a[0]);
    return d ? formac(nullptr, "%@", d) : nullptr;
}

const zs_subdef fuzz_subroutines[] = {
    {nullptr, "fuzz-read", subr_fuzz_read, 1, 1},
    {nullptr, "fuzz-formac", subr_fuzz_formac, 1, 1},
    {nullptr, "fuzz-date", subr_fuzz_date, 1, 1},
    {nullptr, nullptr, nullptr, 0, 0},
};

// How a call on the text ended: "ok", or "error: MESSAGE", or the condition
// and its datum for any other condition.
std::string outcome(const char* function, const std::string& text) {
    intern_c_string("fuzz-text")
        ->setVarValue(ZSString::stringWithCString(text.data(), int(text.size())));
    ZSObject* v = eval_text(std::string("(condition-case fuzz-e (progn (") + function +
                            " fuzz-text) 'ok) (t fuzz-e))");
    if (v == static_cast<ZSObject*>(intern_c_string("ok"))) return "ok";
    ZSCons* c = zs_cast<ZSCons>(v);
    if (!c) return "odd value " + printed(v);
    if (c->car.get() == static_cast<ZSObject*>(intern_c_string("error")))
        return "error: " + text_of(formac(nullptr, "%@", c->cdr.get()));
    return printed(c->car) + ": " + printed(c->cdr);
}

bool is_error(const std::string& o) { return o.rfind("error: ", 0) == 0 && o.size() > 7; }

// Texts made of reader tokens in random order, glued or spaced.
std::string token_text(fuzz::Mutator& m) {
    static const char* const tokens[] = {
        "(",      ")",     "[",   "]",    "'",  ".",  "@",  "a",   "foo:",  "12",
        "-3.5e2", "\"s\"", "\"",  ";c\n", "#!", "\n", "\\", "nil", "1e999", "99999999999999999999",
        "\\.",    "+",     "x\\",
    };
    std::string s;
    int count = 1 + int(m.below(30));
    for (int i = 0; i < count; ++i) {
        s += tokens[m.below(std::size(tokens))];
        if (m.below(3)) s += ' ';
    }
    return s;
}

class Fuzz : public LispWithSubroutines<fuzz_subroutines> {
protected:
    void SetUp() override {
        LispWithSubroutines::SetUp();
        // No backtrace of each signalled error.
        saved_err_ = zs_standard_err;
        zs_standard_err = nullptr;
    }
    void TearDown() override { zs_standard_err = saved_err_; }

private:
    ZSObject* saved_err_ = nullptr;
};

// Inputs that once broke the reader, and the large ones.
std::vector<std::string> reader_rows() {
    std::vector<std::string> rows = {
        "(@)",   "(@ . x)",   "(@ x . y)", "[]",   "[@]",
        "( . )", "(a . )",    "(. . a)",   "'",    std::string("'\0", 2),
        "\"\\",  "a\\",       "#!",        "#!\\", "1e99999999999999999999",
        "-.e5",  "1.5e-400f", "\xff\xfe(",
    };
    rows.push_back(std::string(100000, '('));
    rows.push_back(std::string(100000, '[') + std::string(100000, ']'));
    rows.push_back(std::string(100000, '\''));
    rows.push_back(std::string(100000, ')'));
    rows.push_back("\"" + std::string(100000, 'x') + "\"");
    rows.push_back("\"" + std::string(100000, '\\'));
    rows.push_back(std::string(100000, 'a'));
    rows.push_back(std::string(100000, '7'));
    rows.push_back("1." + std::string(100000, '7') + "e" + std::string(100000, '9'));
    rows.push_back(std::string(50000, '(') + "@" + std::string(50000, ')'));
    return rows;
}

} // namespace

// Every mutated text reads completely or ends in the condition `error' with a
// message; text that is malformed beyond doubt is never accepted.
TEST_F(Fuzz, Reader) {
    fuzz::Mutator m(20240601);
    std::vector<std::string> inputs = reader_rows();
    std::vector<std::string> base = seeds();
    for (const std::string& s : base) {
        inputs.push_back(s);
        for (size_t cut = 0; cut < s.size(); ++cut)
            inputs.push_back(s.substr(0, cut));
    }
    for (int i = 0; i < 3000; ++i)
        inputs.push_back(m.mutate(base[m.below(base.size())]));
    for (int i = 0; i < 3000; ++i)
        inputs.push_back(token_text(m));
    int accepted = 0, refused = 0;
    for (const std::string& text : inputs) {
        std::string o = outcome("fuzz-read", text);
        if (o == "ok") {
            accepted++;
            EXPECT_FALSE(certainly_malformed(text)) << "garbage accepted: " << shown(text);
        } else {
            refused++;
            EXPECT_TRUE(is_error(o)) << o << "\n  on: " << shown(text);
        }
    }
    // The mutations reach both sides.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}

// Formats as objects: mutated directives, with typed arguments and through
// the interpreter's argument vector; each case prints or is an error.
TEST_F(Fuzz, Formac) {
    const char* const formats[] = {
        "%d %ld %qu %x %X %o %c", "%s and %@ and %#", "%5.2f|%-9e|%g|%%", "%p %lu %qd",
        "x = %10.3f, y = %-4g\n", "%@%#%s%d%u",       "%%%c%%",           "%.0e %.20f %1g",
    };
    fuzz::Mutator m(77);
    std::vector<std::string> inputs = {
        "%",  "%l",        "%q",         "%ll",        "%.",
        "%-", "%1000000f", "%.1000000f", "%-1000000e", std::string("%\0d", 3)};
    for (const char* f : formats) {
        std::string s = f;
        for (size_t cut = 0; cut <= s.size(); ++cut)
            inputs.push_back(s.substr(0, cut));
    }
    for (int i = 0; i < 3000; ++i)
        inputs.push_back(m.mutate(formats[m.below(std::size(formats))]));
    for (const std::string& text : inputs) {
        std::string typed = outcome("fuzz-formac", text);
        EXPECT_TRUE(typed == "ok" || is_error(typed)) << typed << "\n  on: " << shown(text);
        intern_c_string("fuzz-format")
            ->setVarValue(ZSString::stringWithCString(text.data(), int(text.size())));
        std::string vec = outcome("eval-string", "(formac nil fuzz-format 42 -7 \"text\" 'sym 2.5"
                                                 " '(a b) nil 3000000000 #<x>)");
        EXPECT_TRUE(vec == "ok" || is_error(vec)) << vec << "\n  on: " << shown(text);
    }
}

// Date texts: mutated samples answer a date or nil, never anything worse;
// texts that lack a field are never dates.
TEST_F(Fuzz, Dates) {
    const char* const dates[] = {
        "Thu Sep 17 22:24:27 1998", "9/17/98 22:24:27",         "17 September 1998 22:24:27",
        "1998-09-17 22:24:27.5",    "Sunday, 1 Jan 2000 0:0:0", "12/31/1999 23:59:59",
    };
    fuzz::Mutator m(1998);
    std::vector<std::string> inputs = {"",
                                       "Sep",
                                       "Se",
                                       std::string(100000, '9'),
                                       std::string(100000, '/'),
                                       "9/17/" + std::string(100000, '9') + " 1:2:3",
                                       "2147483647/2147483647/2147483647 2147483647:1:1",
                                       "0/0/0 0:0:0"};
    for (const char* d : dates) {
        std::string s = d;
        for (size_t cut = 0; cut <= s.size(); ++cut)
            inputs.push_back(s.substr(0, cut));
    }
    for (int i = 0; i < 3000; ++i)
        inputs.push_back(m.mutate(dates[m.below(std::size(dates))]));
    for (const std::string& text : inputs) {
        std::string o = outcome("fuzz-date", text);
        EXPECT_EQ(o, "ok") << shown(text);
        // Fewer than six numbers cannot give the six fields.
        int numbers = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (isdigit(static_cast<unsigned char>(text[i])) &&
                (i == 0 || !isdigit(static_cast<unsigned char>(text[i - 1]))))
                numbers++;
        if (numbers < 5) {
            EXPECT_EQ(
                ZSDate::dateWithString(ZSString::stringWithCString(text.data(), int(text.size()))),
                nullptr)
                << shown(text);
        }
    }
}

// strftime formats: mutated ones print what the C library prints for the
// same time in universal time, or nothing when that is 1000 bytes or more.
TEST_F(Fuzz, DateFormats) {
    const char* const formats[] = {"%Y-%m-%d %H:%M:%S", "%c %Z %%", "%a %b %e %j %U %G",
                                   "%Ex %OH %s %n%t"};
    fuzz::Mutator m(86400);
    std::vector<std::string> inputs = {"%", "%E", "%O", std::string(998, 'x') + "%Y",
                                       std::string(500, 'x') + "%c%c%c%c%c%c%c%c%c%c%c%c%c%c"};
    for (int i = 0; i < 3000; ++i)
        inputs.push_back(m.mutate(formats[m.below(std::size(formats))]));
    ZSLocal<ZSDate> date(ZSDate::dateWithUnixTime(905984667));
    time_t t = 905984667;
    struct tm tm = {};
    gmtime_r(&t, &tm);
    for (const std::string& text : inputs) {
        std::string c_format(text.c_str()); // the format ends at a NUL byte
        char buf[1000];
        size_t n = strftime(buf, sizeof buf, c_format.c_str(), &tm);
        ZSObject* s =
            date->stringUsingFormat(ZSString::stringWithCString(text.data(), int(text.size())));
        EXPECT_EQ(text_of(s), std::string(buf, n)) << shown(text);
    }
}

namespace {

// One run of zslisp on the text as its standard input.
struct Child {
    pid_t pid = -1;
    std::string input, err;
    std::chrono::steady_clock::time_point start;
};

std::string temp_name(const std::string& dir, int i, const char* ext) {
    return dir + "/" + std::to_string(i) + ext;
}

bool start_child(Child& c, const std::string& dir, int i) {
    std::string in = temp_name(dir, i, ".l");
    c.err = temp_name(dir, i, ".err");
    std::ofstream(in, std::ios::binary) << c.input;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char arg0[] = KAL_ZSLISP;
    char* argv[] = {arg0, nullptr};
    int rc = posix_spawn(&c.pid, KAL_ZSLISP, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    c.start = std::chrono::steady_clock::now();
    return rc == 0;
}

// The seed without the lines that name a function whose evaluation may
// legitimately wait, loop, touch files or choose the exit status.
std::string tame(const std::string& seed) {
    std::string out, line;
    std::istringstream in(seed);
    while (std::getline(in, line)) {
        bool free = false;
        for (const char* w : {"while", "sleep", "exit", "fd-stream", "getenv", "time"})
            free = free || line.find(w) != std::string::npos;
        if (!free) out += line + "\n";
    }
    return out;
}

} // namespace

// zslisp on mutated programs: exit status 0, or 1 with a message; never a
// signal, a hang or a sanitizer report.
TEST(FuzzZslisp, ExitStatus) {
    fuzz::Mutator m(4242);
    std::vector<std::string> base;
    for (const std::string& s : seeds())
        base.push_back(tame(s));
    std::vector<std::string> inputs = {"(@)",
                                       "(",
                                       "\"",
                                       ")",
                                       std::string(100000, '('),
                                       "(car (cdr 5))\n(" + std::string(5000, '(')};
    while (inputs.size() < 400)
        inputs.push_back(m.mutate(base[m.below(base.size())]));
    char tmpl[] = "/tmp/zslisp-fuzz-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    const size_t parallel = 8;
    std::vector<Child> running;
    size_t next = 0;
    int exits[2] = {};
    while (next < inputs.size() || !running.empty()) {
        while (next < inputs.size() && running.size() < parallel) {
            Child c;
            c.input = inputs[next];
            ASSERT_TRUE(start_child(c, dir, int(next))) << "cannot run " KAL_ZSLISP;
            running.push_back(c);
            next++;
        }
        bool reaped = false;
        for (size_t k = 0; k < running.size(); ++k) {
            Child& c = running[k];
            int status = 0;
            pid_t r = waitpid(c.pid, &status, WNOHANG);
            if (r == 0) {
                if (std::chrono::steady_clock::now() - c.start > std::chrono::seconds(20)) {
                    kill(c.pid, SIGKILL);
                    waitpid(c.pid, &status, 0);
                    ADD_FAILURE() << "hang on: " << shown(c.input);
                } else {
                    continue;
                }
            } else {
                ASSERT_EQ(r, c.pid);
                std::string err = fuzz::file_text(c.err);
                bool clean = err.find("Sanitizer") == std::string::npos &&
                             err.find("runtime error") == std::string::npos;
                EXPECT_TRUE(
                    WIFEXITED(status) && clean &&
                    (WEXITSTATUS(status) == 0 || (WEXITSTATUS(status) == 1 && !err.empty())))
                    << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                            : "status " + std::to_string(WEXITSTATUS(status)))
                    << "\n  stderr: " << shown(err) << "\n  on: " << shown(c.input);
                if (WIFEXITED(status) && WEXITSTATUS(status) <= 1) exits[WEXITSTATUS(status)]++;
            }
            running.erase(running.begin() + long(k));
            --k;
            reaped = true;
        }
        if (!reaped) usleep(2000);
    }
    std::filesystem::remove_all(dir);
    // The mutations reach both ends.
    EXPECT_GT(exits[0], 20);
    EXPECT_GT(exits[1], 20);
}

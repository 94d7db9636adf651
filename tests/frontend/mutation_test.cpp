// Bad input never crashes or hangs: sources truncated, cut, spliced and
// sprinkled with stray bytes give diagnostics and status 1 (or compile).
#include <gtest/gtest.h>
#include <random>

#include "frontend_support.h"

namespace {

// Bytes and texts that the scanner and the grammar treat specially.
const char* const inserts[] = {
    "\0",   "\r", "@",     "'",  "\"", "/*",      "<c>",    "<doc>",  "//",  "{",
    "}",    "(",  ")",     "[",  "]",  ";",       "end;",   "class",  " = ", "99999999999999999999",
    "1.5e", "0x", "super", "->", "?",  "catch (", "bind (", "unwind", "\xff"};

// Every draw comes from rng, so the damage depends on all earlier draws: adding a draw here or a
// target in the test changes every later mutation. A result may equal the input, as when a cut has
// length 0.
std::string mutate(const std::string& text, std::mt19937& rng) {
    // Both ends are included, so an offset may be the end of the text; resize, erase, substr and
    // insert all accept that, and an empty text works too.
    std::uniform_int_distribution<size_t> pos(0, text.size());
    std::string t = text;
    switch (rng() % 5) {
    case 0: // truncated
        t.resize(pos(rng));
        break;
    case 1: { // a span cut out
        // A span running past the end is clipped: at offset 95 of 100 bytes, a length of 30 cuts
        // 5.
        size_t a = pos(rng), n = rng() % 40;
        t.erase(a, n);
        break;
    }
    case 2: { // a span repeated elsewhere
        size_t a = pos(rng), n = rng() % 60;
        std::string span = t.substr(a, n);
        t.insert(pos(rng) % (t.size() + 1), span);
        break;
    }
    // Values 3 and 4 both land here, so about two in five mutations insert one to three texts.
    default: { // stray texts
        int k = 1 + int(rng() % 3);
        for (int i = 0; i < k; ++i) {
            const char* s = inserts[rng() % (sizeof inserts / sizeof *inserts)];
            // The NUL entry reads as an empty C string, so its one byte has to be built by length
            // or nothing would be inserted.
            std::string piece = *s ? std::string(s) : std::string(1, '\0');
            t.insert(pos(rng) % (t.size() + 1), piece);
        }
    }
    }
    return t;
}

// The input is the file compiled; the mutated one may be an interface file instead, reached only
// through that compile.
struct Target {
    const char* fixture;
    const char* unit;
    const char* input;
    const char* mutated;
};

} // namespace

TEST(Mutation, BadSourcesGiveDiagnostics) {
    const Target targets[] = {
        {"shapes", "shapes", "counter.t", "counter.t"},
        {"shapes", "shapes", "counter.t", "counter.j"},
        {"geo", "geo", "square.t", "square.t"},
        {"geo", "geo", "square.t", "shape.j"},
        {"info", "u", "box.t", "box.t"},
        {"info", "u", "box.t", "box.j"},
        {"prec", "prec", "p.t", "p.t"},
    };
    std::mt19937 rng(20261226);
    Scratch s;
    int runs = 0, failures = 0, rejected = 0;
    // 18 rounds of 7 targets make 126 runs.
    for (int round = 0; round < 18; ++round)
        for (const Target& t : targets) {
            s.copyFixture(t.fixture);
            std::string original = s.read(t.mutated);
            s.write(t.mutated, mutate(original, rng));
            // On a hang, timeout ends the run with status 124, which fails the check below.
            RunResult r = s.shell("timeout 20 " + shell_quote(KAL_KELC) + " -I " +
                                  shell_quote(kal_lib_dir()) + " -u " + t.unit + " " + t.input);
            ++runs;
            rejected += r.status == 1;
            bool ok = (r.status == 0 && r.err.find("error") == std::string::npos) ||
                      (r.status == 1 && !r.err.empty());
            // A sanitizer report can also end with status 1 and text on stderr, so the status
            // alone would let it pass.
            ok = ok && r.err.find("Sanitizer") == std::string::npos &&
                 r.err.find("runtime error") == std::string::npos &&
                 r.err.find("abort") == std::string::npos;
            if (!ok) {
                ++failures;
                ADD_FAILURE() << t.mutated << " round " << round << ": status " << r.status << "\n"
                              << r.err << "\n--- source:\n"
                              << s.read(t.mutated);
            }
            // The next target may use the same fixture: counter.j is to be mutated beside an
            // intact counter.t.
            s.write(t.mutated, original);
        }
    EXPECT_EQ(failures, 0) << "of " << runs << " runs";
    // The mutations do break most sources.
    EXPECT_GT(rejected, runs / 2) << rejected << " of " << runs;
}

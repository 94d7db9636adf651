// Malformed unit files: mutations of the fixture units with a fixed seed,
// loaded in process. Every file is read to its end with counted diagnostics
// (never a crash, a hang or a sanitizer report); a file outside the grammar
// has at least one error, and a file inside it no parse error.
#include <chrono>

#include "tests/foundation/mutator.h"
#include "tests/unitinfo/unit_grammar.h"
#include "unit_support.h"

using namespace unit_test;
using fuzz::shown;
using fuzz::UnitGrammar;

namespace {

std::vector<std::string> unit_seeds() {
    std::vector<std::string> out;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(KAL_FIXTURES))
        if (e.path().extension() == ".u") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        out.push_back(fuzz::file_text(f.string()));
    return out;
}

// The seed declaring the unit NAME instead of its own (the word after the
// first "unit").
std::string renamed(const std::string& seed, const std::string& name) {
    size_t p = seed.find("unit");
    if (p == std::string::npos) return seed;
    size_t q = p + 4;
    while (q < seed.size() && (seed[q] == ' ' || seed[q] == '\t' || seed[q] == '\n'))
        q++;
    while (q < seed.size() &&
           (isalnum(static_cast<unsigned char>(seed[q])) || seed[q] == '_' || seed[q] == '-'))
        q++;
    return seed.substr(0, p) + "unit " + name + seed.substr(q);
}

// Inputs that once broke the reader, and the large ones, each of the unit
// NAME (renamed for each case).
std::vector<std::string> unit_rows() {
    std::string u = "unit NAME\n";
    std::string nul(1, '\0');
    std::string many_classes, many_posed, many_braces;
    for (int i = 0; i < 20000; ++i)
        many_classes += (i ? ", C" : "C") + std::to_string(i);
    for (int i = 0; i < 100000; ++i)
        many_posed += (i ? ", P" : "P") + std::to_string(i);
    return {
        // The unit is ended when "end" is read: a missing ";" after it must not
        // hand later declarations to the acceptor that expects a unit header.
        u + "class A;\nend\n class B;\nend;",
        u + "class A; end; $",
        u + "class A; end;" + nul,
        u + "class A; end; /*",
        u + "class A file \"\\\"; end;",
        u + "class A file \"a\\\"; end; \"; end;",
        u + "class A file \"x" + nul + "y\"; end;",
        u + "class A;\r\nend;",
        u + "file \"x\" { } end;",
        u + "file \"x\" file \"y\" class A; end;",
        u + "extension a.b.c(X); end;",
        u + "class A posing ; end;",
        u + "class A posing B,; end;",
        u + "uses; end;",
        u + "class " + std::string(100000, 'A') + "; end;",
        u + "class A file \"" + std::string(100000, 'x') + "\"; end;",
        u + "class A file \"" + std::string(100000, '\\') + "\"; end;",
        u + std::string(100000, '{') + " end;",
        u + "file \"x\" " + std::string(100000, '{') + std::string(100000, '}') + " end;",
        u + std::string(50000, '(') + std::string(50000, ')') + " end;",
        u + "/*" + std::string(100000, '*') + " end;",
        u + std::string(100000, '\0') + " end;",
        u + "class " + many_classes + "; end;",
        u + "class A posing " + many_posed + "; end;",
        u + "class A; end;" + std::string(100000, ';'),
        std::string(100000, 'u'),
    };
}

// A unit file made of the grammar's tokens in random order (mostly after a
// proper header), glued or spaced.
std::string token_text(fuzz::Mutator& m, const std::string& name) {
    static const char* const tokens[] = {
        "class",   "extension", "file", "uses", "posing", "end", "unit", "A",      "B", "c-d",
        "\"f.t\"", ";",         ";",    "{",    "}",      ",",   "(",    ")",      ".", "/*",
        "*/",      "\"",        "\\",   "\r",   "$",      "1",   "-",    "/* x */"};
    std::string s = m.below(8) ? "unit " + name + " " : "";
    int count = 1 + int(m.below(25));
    for (int i = 0; i < count; ++i) {
        s += tokens[m.below(std::size(tokens))];
        if (m.below(4)) s += ' ';
    }
    if (m.below(2)) s += " end;";
    return s;
}

class Fuzz : public LoadingTest<> {};

} // namespace

TEST_F(Fuzz, UnitFiles) {
    std::vector<std::string> base = unit_seeds();
    ASSERT_GT(base.size(), 10u);
    fuzz::Mutator m(1701);
    TempDir dir;
    // The units the seeds use are found beside the fixtures' own.
    set_load_path({KAL_FIXTURES "/gc/lib"});
    std::vector<std::pair<std::string, std::string>> cases; // name, text
    int serial = 0;
    auto name = [&] { return "fz" + std::to_string(serial++); };
    for (const std::string& row : unit_rows()) {
        std::string n = name();
        cases.emplace_back(n, renamed(row, n));
    }
    // Each seed cut at every position, then mutated.
    for (const std::string& s : base)
        for (size_t cut = 0; cut < s.size(); ++cut) {
            std::string n = name();
            cases.emplace_back(n, renamed(s, n).substr(0, cut + n.size()));
        }
    for (int i = 0; i < 3000; ++i) {
        std::string n = name();
        cases.emplace_back(n, m.mutate(renamed(base[m.below(base.size())], n)));
    }
    for (int i = 0; i < 3000; ++i) {
        std::string n = name();
        cases.emplace_back(n, token_text(m, n));
    }
    // The diagnostics of each file (up to some for each byte of it), in a
    // buffer large enough from the start.
    ZSMutableString* capture = ZSMutableString::mutableStringWithCapacity(1 << 25);
    capture->gcLock();
    ZSObject* saved_err = zs_standard_err;
    int accepted = 0, refused = 0;
    for (const auto& [unit, text] : cases) {
        // A mutated header may have declared this name already; its file
        // would then not be read.
        if (VNKUnit::unitNamed(S(unit.c_str()))) continue;
        dir.write(unit + ".u", text);
        reset_diagnostics();
        bool grammatical = UnitGrammar(text).file();
        auto start = std::chrono::steady_clock::now();
        capture->removeRange(0, capture->length());
        zs_standard_err = capture;
        vnk_load_unit(S(unit.c_str()));
        zs_standard_err = saved_err;
        std::string diagnostics(capture->cString(), size_t(capture->length()));
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A guard against hangs, not a measure of speed: loaded machines and
        // the sanitizer build are many times slower.
        EXPECT_LT(seconds, 30.0) << "hang: " << shown(text);
        if (grammatical) {
            accepted++;
            EXPECT_EQ(diagnostics.find("parse error"), std::string::npos)
                << diagnostics << "\n  on: " << shown(text);
        } else {
            refused++;
            EXPECT_GT(total_errors, 0) << "garbage accepted: " << shown(text);
        }
    }
    capture->gcUnlock();
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}

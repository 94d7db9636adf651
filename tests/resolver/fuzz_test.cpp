// Malformed info files: mutations of the fixtures' info files with a fixed
// seed, read in process into the model of the fixture units. Every file is
// read with counted diagnostics (never a crash, a hang or a sanitizer
// report), and a file cut short inside its list is always an error.
#include <algorithm>
#include <chrono>

#include "inprocess_support.h"
#include "tests/foundation/mutator.h"

using fuzz::shown;
using namespace inprocess;

namespace {

std::vector<std::string> info_seeds() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(KAL_FIXTURES))
        if (e.path().extension() == ".i") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const auto& f : files)
        out.push_back(fuzz::file_text(f.string()));
    return out;
}

TEST(InfoFuzz, MutantsAreReadWithCountedDiagnostics) {
    start_resolver();
    zv_test::Scratch dir;
    std::vector<std::string> seeds = info_seeds();
    ASSERT_GE(seeds.size(), 10u);
    fuzz::Mutator mutator(20261226);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000; ++i) {
        std::string text = mutator.mutate(seeds[mutator.below(seeds.size())]);
        Outcome o = read_info(dir, text, i);
        // Whatever was wrong was said on the error stream and counted.
        EXPECT_EQ(o.text.empty(), o.errors + o.warnings == 0) << shown(text) << "\n" << o.text;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(InfoFuzz, CutShortIsAnError) {
    start_resolver();
    zv_test::Scratch dir;
    int n = 0;
    for (const std::string& seed : info_seeds()) {
        size_t first = seed.find('('), last = seed.rfind(')');
        for (size_t cut = first + 1; cut < last; cut += std::max<size_t>(1, (last - first) / 25)) {
            std::string text = seed.substr(0, cut);
            Outcome o = read_info(dir, text, n++);
            EXPECT_GE(o.errors, 1) << shown(text);
            EXPECT_NE(o.text.find("bad info file"), std::string::npos) << shown(text) << o.text;
        }
    }
}

// Large inputs: a deep nest and a long token end in a diagnostic too.
TEST(InfoFuzz, DeepAndLongInputs) {
    start_resolver();
    zv_test::Scratch dir;
    std::string deep(200000, '(');
    Outcome o = read_info(dir, deep, 0);
    EXPECT_GE(o.errors, 1);
    std::string longName = "((selectors (\"" + std::string(1 << 20, 'x') + "\" \"r\" \"\")))";
    o = read_info(dir, longName, 1);
    EXPECT_EQ(o.errors, 0) << o.text;
}

} // namespace

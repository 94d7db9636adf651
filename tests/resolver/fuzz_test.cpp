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
namespace fs = std::filesystem;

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

namespace {

// Whole runs on a copy of the fixtures with one info file mutated: every
// stage after the reader copes too (status 0 or 1, no crash, no sanitizer
// report), and a run that fails leaves no definition files.
TEST(InfoFuzz, WholeRunsOnMutatedFixtures) {
    zv_test::Scratch dir;
    fs::path fixtures = dir.path() / "fixtures";
    fs::copy(KAL_FIXTURES, fixtures, fs::copy_options::recursive);
    std::vector<fs::path> infos;
    for (const auto& e : fs::recursive_directory_iterator(fixtures))
        if (e.path().extension() == ".i") infos.push_back(e.path());
    std::sort(infos.begin(), infos.end());
    fuzz::Mutator mutator(1226);
    for (int i = 0; i < 150; ++i) {
        const fs::path& victim = infos[mutator.below(infos.size())];
        std::string original = fuzz::file_text(victim.string());
        std::string text = mutator.mutate(original);
        zv_test::write_file(victim, text);
        fs::path work = dir.path() / "work";
        fs::create_directories(work);
        zv_test::Result r = zv_test::run_zv(
            work, {"-I", fixtures.string(), i % 3 == 0 ? "-1" : "-static", "prog"}, false);
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << " " << victim << "\n"
                                                    << shown(text) << "\n"
                                                    << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        if (r.status == 1) {
            EXPECT_FALSE(r.has(work / "prog-r.c"));
            EXPECT_FALSE(r.has(work / "prog-r.h"));
        }
        fs::remove_all(work);
        zv_test::write_file(victim, original);
    }
}

} // namespace

// zv -static on a generated unit of 1,000 classes and 5,000 selectors
// (single inheritance with overrides, some behaviour supers): its time and
// peak memory, the figures of its statistics line, and beside it the time of
// gcc's syntax check of what it wrote.
#include <benchmark/benchmark.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using namespace kal_bench;

constexpr int kClasses = 1000;
constexpr int kSelectors = 5000;
constexpr int kMixins = 40;    // classes that serve as behaviour supers
constexpr int kOverrides = 3;  // inherited selectors each class overrides
constexpr int kMixinEvery = 5; // every fifth class takes a behaviour super

// Where the generated unit lies and whether it has been generated. The benchmark clears made when
// it removes dir, so that the next call of graph() writes the files anew.
struct Graph {
    fs::path dir;
    bool made = false;
};

// The unit "big" and its info files, once per run of the benchmark program.
Graph& graph() {
    static Graph g;
    if (g.made) return g;
    g.made = true;
    g.dir = make_temp_dir("zv-bench");
    fs::create_directories(g.dir / "big");
    std::string head = "((file-version 1)\n(kelc-version \"0.1\")\n(compile-date \"0\")\n";
    // The fixed seed, with plain remainders in place of library distributions, gives the same unit
    // on every run, so figures can be compared. Adding, dropping or reordering a draw changes
    // everything generated after it.
    std::mt19937 rng(11);
    // Own selectors of each class: kSelectors spread over the classes.
    std::vector<std::vector<int>> own(kClasses);
    // Class 7, for example, gets selectors 7, 1007, 2007, 3007 and 4007: five for each class.
    for (int s = 0; s < kSelectors; ++s)
        own[size_t(s % kClasses)].push_back(s);
    std::vector<int> parent(kClasses, -1);
    std::vector<std::vector<int>> known(kClasses); // selectors a class implements or inherits
    std::string unit = "unit big\n  uses kal;\n";
    for (int c = 0; c < kClasses; ++c) {
        unit += "  class C" + std::to_string(c) + " file \"C" + std::to_string(c) + ".t\";\n";
        bool mixin = c < kMixins;
        // A parent has a number from kMixins to c - 1, so its entry in known is already filled and
        // no cycle can arise. Classes 0 to 40 have none and derive from State; class 41 can only
        // draw 40, as the remainder by 1 is 0.
        if (!mixin && c > kMixins) parent[size_t(c)] = kMixins + int(rng() % unsigned(c - kMixins));
        std::vector<int> inherited =
            parent[size_t(c)] >= 0 ? known[size_t(parent[size_t(c)])] : std::vector<int>();
        std::vector<std::pair<int, bool>> methods; // selector, override
        for (int s : own[size_t(c)])
            methods.push_back({s, false});
        // A class without a parent inherits nothing and so overrides nothing; the test also keeps
        // the remainder from dividing by zero.
        for (int k = 0; k < kOverrides && !inherited.empty(); ++k)
            methods.push_back({inherited[rng() % inherited.size()], true});
        // Overrides are not added, since their selectors are already among the inherited ones.
        // Class 41 thus knows ten: five from class 40 and five of its own.
        known[size_t(c)] = inherited;
        for (int s : own[size_t(c)])
            known[size_t(c)].push_back(s);
        std::string name = "C";
        name += std::to_string(c);
        std::string sels = "(selectors";
        std::string meths = " (methods";
        for (size_t m = 0; m < methods.size(); ++m) {
            // The method's C name takes its index m, not its selector, so it stays unique within
            // the class.
            std::string sel = "i_s" + std::to_string(methods[m].first) + "_i";
            sels += "\n (\"" + sel + "\" \"\" \"i\")";
            meths += "\n  (\"" + sel + "\" i_" + name + "_" + std::to_string(m) + ")";
        }
        // The last class alone gets the main method, beside its generated ones.
        if (c == kClasses - 1) {
            sels += "\n (\"i_main_r\" \"r\" \"\")";
            meths += "\n  (\"i_main_r\" i_main)";
        }
        std::string supers = parent[size_t(c)] >= 0
                                 ? "(\"big\" \"C" + std::to_string(parent[size_t(c)]) + "\")"
                                 : "(\"kal\" \"State\")";
        // Behaviour supers come from the first kMixins classes, which take none themselves. The
        // classes that take one are 40, 45 and so on to 995, 192 in all.
        std::string behaviour =
            !mixin && c % kMixinEvery == 0
                ? " (instance \"big\" \"C" + std::to_string(int(rng() % kMixins)) + "\")"
                : "";
        std::string text = head + sels + ")\n(strings)\n(extension nil (instance \"big\" \"" +
                           name + "\") (file \"" + name + ".t\")\n (variables 32 \"{ kal_int v" +
                           std::to_string(c) + "; }\" (\"v" + std::to_string(c) +
                           "\" int))\n (supers " + supers + behaviour + ")\n" + meths +
                           "))\n(extension nil (class \"big\" \"" + name + "\") (file \"" + name +
                           ".t\")\n (supers " + supers + ")))\n";
        write(g.dir / "big" / (name + ".i"), text);
    }
    write(g.dir / "big" / "big.u", unit + "end;\n");
    return g;
}

void BM_ZvStaticAndGccSyntaxCheck(benchmark::State& state) {
    Graph& g = graph();
    std::string kal = fs::path(KAL_SOURCE_DIR) / "tests/resolver/fixtures";
    std::vector<std::string> zv = {KAL_ZV, "-v", "-static", "-I", kal, "big"};
    Run last{};
    // Each iteration counts the time of the zv process alone; generating the unit stays outside
    // it. The counters below that read last describe the final run, not a mean.
    for (auto _ : state) {
        last = run(g.dir, zv, g.dir / "stats.txt");
        state.SetIterationTime(last.seconds);
        if (last.status != 0) {
            state.SkipWithError("zv failed");
            return;
        }
    }
    std::string line = read(g.dir / "stats.txt");
    std::smatch m;
    // When the statistics line does not match, these five counters are left out and the rest still
    // appear. A saving may be negative, hence the optional minus sign.
    if (std::regex_search(line, m,
                          std::regex("(\\d+) classes, (\\d+) selectors, (\\d+) buckets, saving "
                                     "(-?[0-9.]+)%/(-?[0-9.]+)%"))) {
        state.counters["classes"] = std::stod(m[1]);
        state.counters["selectors"] = std::stod(m[2]);
        state.counters["buckets"] = std::stod(m[3]);
        state.counters["saving_buckets_%"] = std::stod(m[4]);
        state.counters["saving_tables_%"] = std::stod(m[5]);
    }
    state.counters["zv_peak_MB"] = double(last.max_rss_kb) / 1024;
    state.counters["zv_s"] = last.seconds;
    state.counters["c_file_MB"] = double(fs::file_size(g.dir / "big-r.c")) / (1 << 20);
    std::vector<std::string> syntax = gcc_command("-fsyntax-only");
    syntax.push_back("big-r.c");
    // Runs once, after the timed loop, so gcc's time does not enter zv's. A failed check shows as
    // gcc_ok 0 and does not stop the benchmark.
    Run gcc = run(g.dir, syntax);
    state.counters["gcc_syntax_s"] = gcc.seconds;
    state.counters["gcc_ok"] = gcc.status == 0;
    // A later repetition makes the graph again.
    fs::remove_all(g.dir);
    g.made = false;
}

BENCHMARK(BM_ZvStaticAndGccSyntaxCheck)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

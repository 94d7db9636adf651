// kelc on a generated unit whose one source file holds classes with
// instance variables, overloaded methods, loops and invocations: lines per
// second and peak memory, beside the time gcc -O0 -c takes on the C that
// kelc wrote; at the full size and at half of it, to show how the cost
// grows with the unit.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using namespace kal_bench;

constexpr int kFullClasses = 1250; // 51,250 source lines

// A unit "big" of n classes in one file; answers its directory and the
// source file's line count.
std::pair<fs::path, int> make_unit(int n) {
    fs::path dir = make_temp_dir("kelc-bench");
    std::string unit = "unit big\n  uses kal;\n  file \"big.t\" {\n";
    std::string j, t;
    for (int c = 0; c < n; ++c) {
        std::string C = "C" + std::to_string(c);
        unit += "    class " + C + ";\n";
        GeneratedClass g = generated_class(C);
        j += g.interface;
        t += g.source;
    }
    write(dir / "big.u", unit + "  }\nend;\n");
    write(dir / "big.j", j);
    write(dir / "big.t", t);
    return {dir, count_lines(t)};
}

// The kelc time of each size, for the growth figure.
std::map<int, double>& kelc_seconds() {
    static std::map<int, double> m;
    return m;
}

void BM_KelcAndGcc(benchmark::State& state) {
    int classes = int(state.range(0));
    auto [dir, lines] = make_unit(classes);
    std::vector<std::string> kelc = {KAL_KELC, "-I",  std::string(KAL_SOURCE_DIR) + "/lib/kal",
                                     "-u",     "big", "big.t"};
    std::vector<std::string> gcc = gcc_command("-O0");
    gcc.insert(gcc.end(), {"-c", "big.c"});
    Run k{}, g{};
    for (auto _ : state) {
        k = run(dir, kelc);
        state.SetIterationTime(k.seconds);
        if (k.status != 0) {
            state.SkipWithError("kelc failed");
            fs::remove_all(dir);
            return;
        }
    }
    g = run(dir, gcc);
    if (g.status != 0) state.SkipWithError("gcc failed");
    kelc_seconds()[classes] = k.seconds;
    state.counters["source_lines"] = lines;
    state.counters["kelc_lines_per_s"] = lines / k.seconds;
    state.counters["kelc_peak_MB"] = double(k.max_rss_kb) / 1024;
    state.counters["kelc_s"] = k.seconds;
    state.counters["gcc_O0_s"] = g.seconds;
    state.counters["kelc_over_gcc"] = k.seconds / g.seconds;
    auto half = kelc_seconds().find(classes / 2);
    if (half != kelc_seconds().end())
        state.counters["time_x_for_double_size"] = k.seconds / half->second;
    fs::remove_all(dir);
}

BENCHMARK(BM_KelcAndGcc)
    ->Arg(kFullClasses / 2)
    ->Arg(kFullClasses)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

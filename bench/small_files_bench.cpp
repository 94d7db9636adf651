// kelc once a file on a unit of many small files, as a build runs it: the
// unit of scripts/small-files-unit.sh (one class a file, about 64 lines
// each), at 10 and at 800 classes, beside gcc -O0 -c on each C file kelc
// wrote; the times per file, and the instructions of one file's compile
// (valgrind's callgrind, when installed), which show what a compile pays
// for the classes of its unit that it does not use.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using namespace kal_bench;

// The instructions of one run of ARGS in DIR, or -1 without callgrind.
double instructions(const fs::path& dir, std::vector<std::string> args) {
    if (run(dir, {"sh", "-c", "command -v valgrind"}, dir / "valgrind.path").status != 0) return -1;
    fs::path out = dir / "callgrind.out";
    args.insert(args.begin(), {"valgrind", "--tool=callgrind", "--log-file=/dev/null",
                               "--callgrind-out-file=" + out.string()});
    if (run(dir, args).status != 0) return -1;
    std::string text = read(out);
    for (const char* key : {"\nsummary: ", "\ntotals: "})
        if (size_t at = text.find(key); at != std::string::npos)
            return std::stod(text.substr(at + std::string(key).size()));
    return -1;
}

// The instructions of one small file at each size, for the growth figure.
std::map<int, double>& small_file_instructions() {
    static std::map<int, double> m;
    return m;
}

void BM_SmallFilesKelcAndGcc(benchmark::State& state) {
    int classes = int(state.range(0));
    fs::path dir = make_temp_dir("small-files-bench");
    std::string script = std::string(KAL_SOURCE_DIR) + "/scripts/small-files-unit.sh";
    if (run(dir, {script, std::to_string(classes), dir.string()}).status != 0) {
        state.SkipWithError("the generator failed");
        return;
    }
    std::vector<std::string> sources = {"Base"};
    for (int k = 1; k < classes; ++k)
        sources.push_back("C" + std::to_string(k));
    auto kelc = [](const std::string& file) {
        return std::vector<std::string>{KAL_KELC, "-I",    std::string(KAL_SOURCE_DIR) + "/lib/kal",
                                        "-u",     "small", file + ".t"};
    };
    int lines = 0;
    for (const std::string& f : sources)
        lines += count_lines(read(dir / (f + ".t")));
    Runs k;
    for (auto _ : state) {
        k = {};
        for (const std::string& f : sources) {
            Runs r = run_all(dir, {kelc(f)});
            k.seconds += r.seconds;
            if (k.failed.empty()) k.failed = r.failed;
        }
        state.SetIterationTime(k.seconds);
    }
    Runs g;
    for (const std::string& f : sources) {
        std::vector<std::string> gcc = gcc_command("-O0");
        gcc.insert(gcc.end(), {"-c", f + ".c"});
        Runs r = run_all(dir, {gcc});
        g.seconds += r.seconds;
        if (g.failed.empty()) g.failed = r.failed;
    }
    if (!k.failed.empty() || !g.failed.empty()) {
        state.SkipWithError((k.failed + g.failed).c_str());
        fs::remove_all(dir);
        return;
    }
    double n = double(sources.size());
    state.counters["classes"] = classes;
    state.counters["kal_lines"] = lines;
    state.counters["kelc_s"] = k.seconds;
    state.counters["gcc_O0_s"] = g.seconds;
    state.counters["kelc_ms_per_file"] = k.seconds * 1000 / n;
    state.counters["gcc_O0_ms_per_file"] = g.seconds * 1000 / n;
    state.counters["kelc/gcc_O0"] = k.seconds / g.seconds;
    // The aim: kelc takes at most a tenth of gcc -O0's time on its C.
    state.counters["aim_met_gcc"] = k.seconds <= g.seconds / 10;
    double instr = instructions(dir, kelc("C1"));
    if (instr >= 0) {
        small_file_instructions()[classes] = instr;
        state.counters["one_file_Minstr"] = instr / 1e6;
        // The aims: at most 5 million instructions in a unit of 10 classes,
        // and at most a quarter more in a unit of 800.
        if (classes <= 10) state.counters["aim_met_instr"] = instr <= 5e6;
        auto small = small_file_instructions().find(10);
        if (classes > 10 && small != small_file_instructions().end()) {
            state.counters["instr_x_10_classes"] = instr / small->second;
            state.counters["aim_met_growth"] = instr <= 1.25 * small->second;
        }
    }
    fs::remove_all(dir);
}

BENCHMARK(BM_SmallFilesKelcAndGcc)
    ->Arg(10)
    ->Arg(800)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

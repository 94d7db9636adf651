// A message send in compiled kal against an indirect call in C: a loop of
// ten million sends of a small method, compiled by kelc in each lookup mode,
// resolved by zv -static, compiled by gcc -O2 and linked with the run-time
// library and the base unit, beside the same loop in C through a function
// pointer (the function in a file of its own, so that gcc cannot see
// through it). Each program times its loop itself; the figures are the
// fastest of the runs, in nanoseconds per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"

// The programs link with the run-time library, built on x86-64 alone.
#ifdef KAL_RT_LIB
namespace {

using namespace kal_bench;

constexpr long kSends = 10000000;
const char* const kModes[] = {"lookup", "direct", "send"}; // the first is kelc's default

// The loop's time in nanoseconds and its result: the number of calls made.
const char* const kReport =
    "clock_gettime (CLOCK_MONOTONIC, &b);\n"
    "    printf (\"%lld %d\\n\", (long long) (b.tv_sec - a.tv_sec) * 1000000000\n"
    "            + (b.tv_nsec - a.tv_nsec), t);";

void write_kal_program(const fs::path& dir) {
    fs::create_directories(dir);
    write(dir / "send.u", "unit send\n  uses kal;\n  class Loop file \"loop.t\";\nend;\n");
    write(dir / "loop.j", "interface class Loop : State end;\n\ninterface instance Loop\n"
                          "  int main State arguments;\n  int next int n;\nend;\n");
    write(dir / "loop.t", "<c>\n#include <stdio.h>\n#include <time.h>\n</c>\n\n"
                          "implementation class Loop end;\n\nimplementation instance Loop\n"
                          "  int main State arguments\n  {\n    int i, t = 0;\n"
                          "    <c>struct timespec a, b;\n"
                          "    clock_gettime (CLOCK_MONOTONIC, &a);</c>\n"
                          "    for (i = 0; i < " +
                              std::to_string(kSends) + "; i++)\n      t = [self next t];\n    <c>" +
                              kReport +
                              "</c>\n    return 0;\n  }\n\n"
                              "  int next int n\n  {\n    = n + 1;\n  }\nend;\n");
}

void write_c_program(const fs::path& dir) {
    fs::create_directories(dir);
    write(dir / "next.c", "int next (void *self, void *cmd, int n) { return n + 1; }\n");
    write(dir / "loop.c",
          "#include <stdio.h>\n#include <time.h>\n\n"
          "int next (void *self, void *cmd, int n);\nint (*next_fn) (void *, void *, int);\n"
          "static struct { void *isa; int gc; } object;\n\n"
          "int\nmain (void)\n{\n  struct timespec a, b;\n  int t = 0;\n  next_fn = next;\n"
          "  clock_gettime (CLOCK_MONOTONIC, &a);\n  for (int i = 0; i < " +
              std::to_string(kSends) + "; i++)\n    t = next_fn (&object, 0, t);\n  " + kReport +
              "\n  return 0;\n}\n");
}

// Builds every program in ROOT: ROOT/<mode>/prog for each lookup mode,
// ROOT/c/prog for C. Answers the failed command, empty when none failed.
std::string build(const fs::path& root) {
    if (std::string failed = make_base_unit(root, "-O2"); !failed.empty()) return failed;
    std::vector<std::string> base;
    for (auto& e : fs::directory_iterator(root / "kal"))
        if (e.path().extension() == ".o") base.push_back(e.path().string());
    for (const char* mode : kModes) {
        fs::path dir = root / mode;
        write_kal_program(dir);
        std::vector<std::string> link = gcc_command("-O2");
        link.insert(link.end(), {"-o", "prog", "send-r.c", "loop.c"});
        link.insert(link.end(), base.begin(), base.end());
        link.insert(link.end(), {KAL_RT_LIB, "-Wl,-z,execstack"});
        Runs r = run_all(
            dir, {{KAL_KELC, "-I", "..", "-u", "send", "-flookup-" + std::string(mode), "loop.t"},
                  {KAL_ZV, "-static", "-I", "..", "send"},
                  link});
        if (!r.failed.empty()) return r.failed;
    }
    write_c_program(root / "c");
    std::vector<std::string> cc = gcc_command("-O2");
    cc.insert(cc.end(), {"-o", "prog", "loop.c", "next.c"});
    return run_all(root / "c", {cc}).failed;
}

// Runs DIR/prog: the nanoseconds of its loop, or -1 when it failed or
// made other than kSends calls.
double loop_ns(const fs::path& dir) {
    Run r = run(dir, {"./prog"}, dir / "out.txt");
    std::istringstream out(read(dir / "out.txt"));
    double ns = -1;
    long calls = 0;
    if (r.status != 0 || !(out >> ns >> calls) || calls != kSends) return -1;
    return ns;
}

void BM_SendAgainstIndirectCall(benchmark::State& state) {
    fs::path root = make_temp_dir("send-bench");
    if (std::string failed = build(root); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    std::vector<std::string> programs(std::begin(kModes), std::end(kModes));
    programs.push_back("c");
    std::map<std::string, double> best;
    for (auto _ : state) {
        double total = 0;
        for (const std::string& p : programs) {
            double ns = loop_ns(root / p);
            if (ns < 0) {
                state.SkipWithError(("the loop of " + p + " failed").c_str());
                return;
            }
            best[p] = best.count(p) ? std::min(best[p], ns) : ns;
            total += ns;
        }
        state.SetIterationTime(total / 1e9);
    }
    double call = best["c"] / kSends;
    state.counters["indirect_call_ns"] = call;
    for (const char* mode : kModes) {
        double send = best[mode] / kSends;
        state.counters[std::string("send_") + mode + "_ns"] = send;
        state.counters[std::string("send_") + mode + "/call"] = send / call;
    }
    // The aim: a send (in the default mode) costs at most three indirect calls.
    state.counters["aim_met"] = best["lookup"] <= 3 * best["c"];
    fs::remove_all(root);
}

BENCHMARK(BM_SendAgainstIndirectCall)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace
#endif

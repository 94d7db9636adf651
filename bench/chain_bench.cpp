// The whole tool chain on a generated program of five units, each of five
// source files and each using the one before it (its classes inherit from
// the previous unit's and send the inherited methods): kelc on every file,
// zv -static on the last unit, and beside them gcc -c on every C file they
// wrote (the definition file among them), at -O0 and at -O2. The program is
// then linked and run, to show that what was timed builds a program.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using namespace kal_bench;

constexpr int kUnits = 5;
constexpr int kFiles = 5;           // source files of each unit
constexpr int kClassesPerFile = 50; // about 52,000 source lines in all

std::string unit_name(int u) { return "u" + std::to_string(u); }

std::string class_name(int u, int c) { return "U" + std::to_string(u) + "C" + std::to_string(c); }

struct Program {
    fs::path root; // the base unit in kal/, the units in u0/ ... u4/
    int lines = 0; // of the source files
    std::vector<std::pair<fs::path, std::string>> sources; // directory, file
};

// The units; the last one also holds the main class.
Program make_program() {
    Program p;
    p.root = make_temp_dir("chain-bench");
    for (int u = 0; u < kUnits; ++u) {
        fs::path dir = p.root / unit_name(u);
        fs::create_directories(dir);
        std::string tag = std::to_string(u), parent_tag = std::to_string(u - 1);
        std::string unit = "unit " + unit_name(u) + "\n  uses kal" +
                           (u > 0 ? ", " + unit_name(u - 1) : "") + ";\n";
        for (int f = 0; f < kFiles; ++f) {
            std::string file = "f" + std::to_string(f);
            unit += "  file \"" + file + ".t\" {\n";
            std::string j, t;
            for (int k = 0; k < kClassesPerFile; ++k) {
                int c = f * kClassesPerFile + k;
                unit += "    class " + class_name(u, c) + ";\n";
                GeneratedClass g = u == 0 ? generated_class(class_name(u, c), "State", tag)
                                          : generated_class(class_name(u, c), class_name(u - 1, c),
                                                            tag, parent_tag.c_str());
                j += g.interface;
                t += g.source;
            }
            unit += "  }\n";
            write(dir / (file + ".j"), j);
            write(dir / (file + ".t"), t);
            p.lines += count_lines(t);
            p.sources.push_back({dir, file});
        }
        if (u == kUnits - 1) {
            unit += "  class Main file \"main.t\";\n";
            write(dir / "main.j", "interface class Main : State\n  int main State arguments;\n"
                                  "end;\n\ninterface instance Main end;\n");
            std::string t = "implementation class Main\n  int main State arguments\n  {\n"
                            "    return 0;\n  }\nend;\n\nimplementation instance Main end;\n";
            write(dir / "main.t", t);
            p.lines += count_lines(t);
            p.sources.push_back({dir, "main"});
        }
        write(dir / (unit_name(u) + ".u"), unit + "end;\n");
    }
    return p;
}

// gcc -c at OPT on every C file of the program: the sum of the times.
Runs compile_all(const Program& p, const std::string& opt) {
    Runs total;
    auto add = [&](const fs::path& dir, const std::string& file) {
        std::vector<std::string> gcc = gcc_command(opt);
        gcc.insert(gcc.end(), {"-c", file + ".c"});
        Runs r = run_all(dir, {gcc});
        total.seconds += r.seconds;
        if (total.failed.empty()) total.failed = r.failed;
    };
    for (const auto& [dir, file] : p.sources)
        add(dir, file);
    add(p.root / unit_name(kUnits - 1), unit_name(kUnits - 1) + "-r");
    return total;
}

void BM_ChainKelcZvAndGcc(benchmark::State& state) {
    Program p = make_program();
    if (std::string failed = make_base_unit(p.root, "-O0"); !failed.empty()) {
        state.SkipWithError(("base unit: " + failed).c_str());
        return;
    }
    fs::path last = p.root / unit_name(kUnits - 1);
    Runs kelc, zv;
    for (auto _ : state) {
        kelc = {};
        for (const auto& [dir, file] : p.sources) {
            Runs r =
                run_all(dir, {{KAL_KELC, "-I", "..", "-u", dir.filename().string(), file + ".t"}});
            kelc.seconds += r.seconds;
            if (!r.failed.empty()) kelc.failed = r.failed;
        }
        zv = run_all(last, {{KAL_ZV, "-static", "-I", "..", unit_name(kUnits - 1)}});
        state.SetIterationTime(kelc.seconds + zv.seconds);
        if (!kelc.failed.empty() || !zv.failed.empty()) {
            state.SkipWithError((kelc.failed + zv.failed).c_str());
            return;
        }
    }
    Runs o0 = compile_all(p, "-O0");
    Runs built;
#ifdef KAL_RT_LIB
    std::vector<std::string> link = gcc_command("-O0");
    link.insert(link.end(), {"-o", "prog", unit_name(kUnits - 1) + "-r.o"});
    for (const auto& [dir, file] : p.sources)
        link.push_back((dir / (file + ".o")).string());
    for (auto& e : fs::directory_iterator(p.root / "kal"))
        if (e.path().extension() == ".o") link.push_back(e.path().string());
    link.insert(link.end(), {KAL_RT_LIB, "-Wl,-z,execstack"});
    built = run_all(last, {link, {"./prog"}});
#endif
    Runs o2 = compile_all(p, "-O2");
    if (!o0.failed.empty() || !o2.failed.empty() || !built.failed.empty()) {
        state.SkipWithError((o0.failed + o2.failed + built.failed).c_str());
        return;
    }
    double tools = kelc.seconds + zv.seconds;
    state.counters["kal_lines"] = p.lines;
    state.counters["c_files"] = double(p.sources.size() + 1);
    state.counters["kelc_s"] = kelc.seconds;
    state.counters["zv_s"] = zv.seconds;
    state.counters["kelc+zv_s"] = tools;
    state.counters["gcc_O0_s"] = o0.seconds;
    state.counters["gcc_O2_s"] = o2.seconds;
    state.counters["tools/gcc_O0"] = tools / o0.seconds;
    state.counters["tools/gcc_O2"] = tools / o2.seconds;
    // The aim: the tool chain takes at most a fifth of gcc's time.
    state.counters["aim_met_O0"] = tools <= o0.seconds / 5;
    fs::remove_all(p.root);
}

BENCHMARK(BM_ChainKelcZvAndGcc)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

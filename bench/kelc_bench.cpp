// kelc on a generated unit whose one source file holds classes with
// instance variables, overloaded methods, loops and invocations: lines per
// second and peak memory, beside the time gcc -O0 -c takes on the C that
// kelc wrote; at the full size and at half of it, to show how the cost
// grows with the unit.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// make_unit writes 41 source lines for each class, and 1250 * 41 = 51,250; a change to its text
// changes this figure.
constexpr int kFullClasses = 1250; // 51,250 source lines

// The temporary stream is closed at the end of the statement, so the text is flushed before a
// child process opens the file.
void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// A unit "big" of n classes in one file; answers its directory and the
// source file's line count.
std::pair<fs::path, int> make_unit(int n) {
    // mkdtemp fills in the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/kelc-bench-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::string unit = "unit big\n  uses kal;\n  file \"big.t\" {\n";
    std::string j, t;
    // The classes differ in name alone and send to nothing but self, so twice the classes is twice
    // the source, and the growth figure compares like with like.
    for (int c = 0; c < n; ++c) {
        std::string C = "C" + std::to_string(c);
        unit += "    class " + C + ";\n";
        j += "interface class " + C + " : State end;\n\ninterface instance " + C +
             "\n{\n  int a;\n  int b;\n}\n  int sum int n;\n  int sum int n with int m;\n"
             "  int step;\n  void run int k;\nend;\n\n";
        t += "implementation class " + C + " end;\n\nimplementation instance " + C +
             "\n{\n  int a;\n  int b;\n}\n"
             "  int sum int n\n  {\n    int i, t = 0;\n    for (i = 0; i < n; i++)\n"
             "      t += i * a;\n    return t;\n  }\n\n"
             "  int sum int n with int m\n  {\n    int t = [self sum n] + m;\n"
             "    while (t > 100)\n      t = t - b;\n    return t;\n  }\n\n"
             "  int step\n  {\n    a = a + 1;\n    b = b * 2 + a;\n"
             "    if (a > b) return a; else return b;\n  }\n\n"
             "  void run int k\n  {\n    int j;\n    for (j = 0; j < k; j++)\n      {\n"
             "        [self step];\n        [self sum j with k];\n      }\n  }\nend;\n\n";
    }
    write(dir / "big.u", unit + "  }\nend;\n");
    write(dir / "big.j", j);
    write(dir / "big.t", t);
    int lines = 0;
    for (char ch : t)
        lines += ch == '\n';
    return {dir, lines};
}

struct Run {
    double seconds;
    long max_rss_kb;
    // The exit status; 127 also when the child could not be set up or started, and -1 when a
    // signal ended it.
    int status;
};

Run run(const fs::path& dir, const std::vector<std::string>& args) {
    // The clock starts before the fork and is read after the wait, so the time includes starting
    // the process and its exit.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        // The array borrows the characters of args, which live until the exec replaces the
        // process; execvp needs the null pointer at its end.
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child. Totals over all children would mix kelc's peak
    // memory with that of gcc.
    wait4(pid, &status, 0, &usage);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {s, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The kelc time of each size, for the growth figure.
std::map<int, double>& kelc_seconds() {
    // The benchmark function is entered afresh for each size, so the static map is what carries
    // the half-size time to the full-size run.
    static std::map<int, double> m;
    return m;
}

void BM_KelcAndGcc(benchmark::State& state) {
    int classes = int(state.range(0));
    auto [dir, lines] = make_unit(classes);
    std::vector<std::string> kelc = {KAL_KELC, "-I",  std::string(KAL_SOURCE_DIR) + "/lib/kal",
                                     "-u",     "big", "big.t"};
    std::vector<std::string> gcc = {"gcc",
                                    "-std=gnu17",
                                    "-fcommon",
                                    "-fno-strict-aliasing",
                                    "-w",
                                    "-O0",
                                    "-c",
                                    "-I",
                                    std::string(KAL_SOURCE_DIR) + "/runtime",
                                    "big.c"};
    Run k{}, g{};
    // The time reported is the one set by hand from the kelc child, so generating the unit and
    // running gcc stay out of it.
    for (auto _ : state) {
        k = run(dir, kelc);
        state.SetIterationTime(k.seconds);
        if (k.status != 0) {
            state.SkipWithError("kelc failed");
            fs::remove_all(dir);
            return;
        }
    }
    // gcc has to come after the loop, since big.c is what kelc wrote there.
    g = run(dir, gcc);
    if (g.status != 0) state.SkipWithError("gcc failed");
    kelc_seconds()[classes] = k.seconds;
    state.counters["source_lines"] = lines;
    state.counters["kelc_lines_per_s"] = lines / k.seconds;
    state.counters["kelc_peak_MB"] = double(k.max_rss_kb) / 1024;
    state.counters["kelc_s"] = k.seconds;
    state.counters["gcc_O0_s"] = g.seconds;
    state.counters["kelc_over_gcc"] = k.seconds / g.seconds;
    // The run with 1250 classes finds the entry for 625 and divides by it: about 2 means that time
    // grows in line with size. The run with 625 looks for 312, finds nothing and leaves the
    // counter out.
    auto half = kelc_seconds().find(classes / 2);
    if (half != kelc_seconds().end())
        state.counters["time_x_for_double_size"] = k.seconds / half->second;
    fs::remove_all(dir);
}

// The half size is registered first so that its time is already in the map when the full size
// looks for it.
BENCHMARK(BM_KelcAndGcc)
    ->Arg(kFullClasses / 2)
    ->Arg(kFullClasses)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

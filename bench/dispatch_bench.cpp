// Three programs written in kal and in C++, each run as a whole process:
// 50 million sends to objects of three classes in turn, fib(32) by sends to
// self, and 50 million sends with a double argument and result. The kal
// programs are compiled by kelc in each lookup mode, resolved by zv -static,
// compiled by gcc -O2 and linked with the run-time library; the C++ ones
// make virtual calls compiled by g++ -O2, the classes in a file of their
// own. The figures are the fastest of interleaved runs, in milliseconds of
// processor time, and each mode's ratio to C++.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"

// The programs link with the run-time library, built on x86-64 alone.
#ifdef KAL_RT_LIB
namespace {

using namespace kal_bench;

struct Mode {
    const char* name;
    std::vector<std::string> kelc_options;
    double aim; // the most time, as a multiple of C++'s, that the mode aims at
};

const Mode kModes[] = {
    {"lookup", {}, 1.5},
    {"direct", {"-flookup-direct", "-fsuper-direct"}, 1.15},
    {"send", {"-flookup-send"}, 2.0},
};

// The C++ programs: as g++ -O2 compiles them, the reference of the ratios,
// and with every virtual call made as one. g++ -O2 turns a call whose
// likely target it knows into a test of that target and a direct call,
// which it may inline: fib then inlines into itself.
const std::pair<const char*, std::vector<std::string>> kCxxVariants[] = {
    {"cxx", {}},
    {"cxx_nospec", {"-fno-devirtualize-speculatively"}},
};

// A program in both languages: the kal unit's files (name, text; the unit
// file among them) and the C++ files (the classes in classes.cpp).
struct Program {
    const char* name;
    std::vector<std::pair<std::string, std::string>> kal, cxx;
};

// The classes of the kal programs make their instances with this method.
const char* const kMakeInterface = "  instance (id) make;\n";
const char* const kMake = R"(  instance (id) make
  {
    instance (id) object;
    <c>object = pym_alloc_instance ((struct pym_class *) self);</c>
    return object;
  }
)";

std::string kal_main(const std::string& body) {
    return "<c>\n#include <stdio.h>\n</c>\n\nimplementation class Main end;\n\n"
           "implementation instance Main\n  int main State arguments\n  {\n" +
           body + "    return 0;\n  }\nend;\n";
}

const char* const kMainInterface = "interface class Main : State end;\n\ninterface instance Main\n"
                                   "  int main State arguments;\nend;\n";

std::string kal_unit(const std::string& name) {
    return "unit " + name +
           "\n  uses kal;\n  file \"Classes.t\" {\n    class Shape;\n    class A;\n    class B;\n"
           "    class C;\n  }\n  class Main file \"Main.t\";\nend;\n";
}

// Sends that go to each of three classes in turn.
Program polymorphic() {
    Program p{"polymorphic", {}, {}};
    p.kal = {
        {"polymorphic.u", kal_unit("polymorphic")},
        {"Classes.j", std::string("interface class Shape : State\n") + kMakeInterface + R"(end;

interface instance Shape
  int step int n;
end;

interface class A : Shape end;
interface instance A
  redefine int step int n;
end;

interface class B : Shape end;
interface instance B
  redefine int step int n;
end;

interface class C : Shape end;
interface instance C
  redefine int step int n;
end;
)"},
        {"Classes.t", std::string("implementation class Shape\n") + kMake + R"(end;

implementation instance Shape
  int step int n { return n; }
end;

implementation class A end;
implementation instance A
  redefine int step int n { return n + 3; }
end;

implementation class B end;
implementation instance B
  redefine int step int n { return n - 1; }
end;

implementation class C end;
implementation instance C
  redefine int step int n { return n + 1; }
end;
)"},
        {"Main.j", kMainInterface},
        {"Main.t", kal_main(R"(    Shape a = [A make], b = [B make], c = [C make], o;
    int i, j = 0, t = 0;
    for (i = 0; i < 50000000; i++)
      {
        o = j == 0 ? a : j == 1 ? b : c;
        j = j == 2 ? 0 : j + 1;
        t = [o step t];
      }
    <c>printf ("%d\n", t);</c>
)")},
    };
    p.cxx = {
        {"classes.h", R"(struct Shape {
    virtual ~Shape() = default;
    virtual int step(int n);
};
struct A : Shape {
    int step(int n) override;
};
struct B : Shape {
    int step(int n) override;
};
struct C : Shape {
    int step(int n) override;
};
Shape* make_a();
Shape* make_b();
Shape* make_c();
)"},
        {"classes.cpp", R"(#include "classes.h"
int Shape::step(int n) { return n; }
int A::step(int n) { return n + 3; }
int B::step(int n) { return n - 1; }
int C::step(int n) { return n + 1; }
Shape* make_a() { return new A; }
Shape* make_b() { return new B; }
Shape* make_c() { return new C; }
)"},
        {"main.cpp", R"(#include <cstdio>
#include "classes.h"
int main() {
    Shape *a = make_a(), *b = make_b(), *c = make_c(), *o;
    int j = 0, t = 0;
    for (int i = 0; i < 50000000; i++) {
        o = j == 0 ? a : j == 1 ? b : c;
        j = j == 2 ? 0 : j + 1;
        t = o->step(t);
    }
    std::printf("%d\n", t);
    return 0;
}
)"},
    };
    return p;
}

// The kal unit of one class Shape, Main aside, and its C++ counterpart.
Program one_class(const char* name, const std::string& interface, const std::string& method,
                  const std::string& main_body, const std::string& cxx_interface,
                  const std::string& cxx_method, const std::string& cxx_main_body) {
    Program p{name, {}, {}};
    p.kal = {
        {std::string(name) + ".u", "unit " + std::string(name) +
                                       "\n  uses kal;\n  class Shape file \"Shape.t\";\n"
                                       "  class Main file \"Main.t\";\nend;\n"},
        {"Shape.j", std::string("interface class Shape : State\n") + kMakeInterface +
                        "end;\n\ninterface instance Shape\n" + interface + "end;\n"},
        {"Shape.t", std::string("implementation class Shape\n") + kMake +
                        "end;\n\nimplementation instance Shape\n" + method + "end;\n"},
        {"Main.j", kMainInterface},
        {"Main.t", kal_main("    Shape s = [Shape make];\n" + main_body)},
    };
    p.cxx = {
        {"classes.h", "struct Shape {\n    virtual ~Shape() = default;\n" + cxx_interface +
                          "};\nShape* make_shape();\n"},
        {"classes.cpp",
         "#include \"classes.h\"\n" + cxx_method + "Shape* make_shape() { return new Shape; }\n"},
        {"main.cpp", "#include <cstdio>\n#include \"classes.h\"\nint main() {\n"
                     "    Shape* s = make_shape();\n" +
                         cxx_main_body + "    return 0;\n}\n"},
    };
    return p;
}

Program fib() {
    return one_class("fib", "  int fib int n;\n",
                     "  int fib int n\n  {\n"
                     "    return n < 2 ? n : [self fib n - 1] + [self fib n - 2];\n  }\n",
                     "    int f = [s fib 32];\n    <c>printf (\"%d\\n\", f);</c>\n",
                     "    virtual int fib(int n);\n",
                     "int Shape::fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }\n",
                     "    std::printf(\"%d\\n\", s->fib(32));\n");
}

Program doubles() {
    return one_class("doubles", "  double scale double x;\n",
                     "  double scale double x\n  {\n    return x * 0.5 + 1.25;\n  }\n",
                     "    int i;\n    double t = 0.0;\n"
                     "    for (i = 0; i < 50000000; i++)\n      t = [s scale t];\n"
                     "    <c>printf (\"%g\\n\", t);</c>\n",
                     "    virtual double scale(double x);\n",
                     "double Shape::scale(double x) { return x * 0.5 + 1.25; }\n",
                     "    double t = 0;\n    for (int i = 0; i < 50000000; i++)\n"
                     "        t = s->scale(t);\n    std::printf(\"%g\\n\", t);\n");
}

// The base unit's objects in ROOT/kal.
std::vector<std::string> base_objects(const fs::path& root) {
    std::vector<std::string> objects;
    for (auto& e : fs::directory_iterator(root / "kal"))
        if (e.path().extension() == ".o") objects.push_back(e.path().string());
    std::sort(objects.begin(), objects.end());
    return objects;
}

// Builds P in ROOT/<name>-<variant> for each mode and C++ variant; the
// base unit must be in ROOT/kal. Answers the failed command, empty when
// none failed.
std::string build(const fs::path& root, const Program& p) {
    for (const Mode& m : kModes) {
        fs::path dir = root / (std::string(p.name) + "-" + m.name);
        fs::create_directories(dir);
        std::vector<std::vector<std::string>> commands;
        std::vector<std::string> link = gcc_command("-O2");
        link.insert(link.end(), {"-o", "prog", std::string(p.name) + "-r.c"});
        for (const auto& [file, text] : p.kal) {
            write(dir / file, text);
            if (fs::path(file).extension() != ".t") continue;
            std::vector<std::string> kelc = {KAL_KELC, "-I", "..", "-u", p.name};
            kelc.insert(kelc.end(), m.kelc_options.begin(), m.kelc_options.end());
            kelc.push_back(file);
            commands.push_back(kelc);
            link.push_back(fs::path(file).replace_extension(".c").string());
        }
        commands.push_back({KAL_ZV, "-static", "-I", "..", p.name});
        std::vector<std::string> base = base_objects(root);
        link.insert(link.end(), base.begin(), base.end());
        link.insert(link.end(), {KAL_RT_LIB, "-Wl,-z,execstack"});
        commands.push_back(link);
        if (Runs r = run_all(dir, commands); !r.failed.empty()) return r.failed;
    }
    for (const auto& [variant, options] : kCxxVariants) {
        fs::path dir = root / (std::string(p.name) + "-" + variant);
        fs::create_directories(dir);
        for (const auto& [file, text] : p.cxx)
            write(dir / file, text);
        std::vector<std::string> gxx = {"g++", "-O2"};
        gxx.insert(gxx.end(), options.begin(), options.end());
        gxx.insert(gxx.end(), {"-o", "prog", "main.cpp", "classes.cpp"});
        if (Runs r = run_all(dir, {gxx}); !r.failed.empty()) return r.failed;
    }
    return "";
}

// One run of DIR/prog, its output in DIR/out.txt: the processor time
// (user and system) of the process in milliseconds, which waits for a
// processor on a busy machine do not lengthen as they do its wall time, and
// its output; a time of -1 when it failed.
std::pair<double, std::string> run_once(const fs::path& dir) {
    fs::path out = dir / "out.txt";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen(out.c_str(), "w", stdout)) _exit(127);
        execl("./prog", "./prog", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {-1, ""};
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), read(out)};
}

void run_program(benchmark::State& state, const Program& p) {
    fs::path root = make_temp_dir(std::string("dispatch-") + p.name);
    std::string failed = make_base_unit(root, "-O2");
    if (failed.empty()) failed = build(root, p);
    if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    std::vector<std::string> variants;
    for (const auto& v : kCxxVariants)
        variants.push_back(v.first);
    for (const Mode& m : kModes)
        variants.push_back(m.name);
    std::map<std::string, double> best;
    for (auto _ : state) {
        double total = 0;
        std::string expected;
        for (const std::string& v : variants) {
            auto [ms, out] = run_once(root / (std::string(p.name) + "-" + v));
            if (ms < 0 || (!expected.empty() && out != expected)) {
                state.SkipWithError((v + " failed or printed other than C++").c_str());
                return;
            }
            if (expected.empty()) expected = out;
            best[v] = best.count(v) ? std::min(best[v], ms) : ms;
            total += ms;
        }
        state.SetIterationTime(total / 1e3);
    }
    // The aims: at most 1.5, 1.15 and 2 times C++'s time, in that order;
    // against each C++ variant, its ratios and whether every aim is met.
    for (const auto& v : kCxxVariants) {
        std::string cxx = v.first;
        state.counters[cxx + "_ms"] = best[cxx];
        bool met = true;
        for (const Mode& m : kModes) {
            double ratio = best[m.name] / best[cxx];
            state.counters[std::string(m.name) + "/" + cxx] = ratio;
            met = met && ratio <= m.aim;
        }
        state.counters["aims_met_" + cxx] = met;
    }
    for (const Mode& m : kModes)
        state.counters[std::string(m.name) + "_ms"] = best[m.name];
    fs::remove_all(root);
}

void BM_DispatchPolymorphic(benchmark::State& state) { run_program(state, polymorphic()); }
void BM_DispatchFib(benchmark::State& state) { run_program(state, fib()); }
void BM_DispatchDoubles(benchmark::State& state) { run_program(state, doubles()); }

BENCHMARK(BM_DispatchPolymorphic)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchFib)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchDoubles)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
#endif

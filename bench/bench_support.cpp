/*
 * Runs outside tools as timed child processes and prepares the kal text and the compiled base unit
 * that they work on. run forks one child and turns its end into a time, a peak memory and a
 * status; run_all calls it for one command after another and reduces the first failure to a line
 * of text, which make_base_unit hands back as its own result. Nothing is kept in memory between
 * calls: the commands pass their results on as files in a directory, so one that reads a file has
 * to come later in the list than the one that writes it.
 */
#include "bench_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kal_bench {

void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

std::string read(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path make_temp_dir(const std::string& prefix) {
    // mkdtemp writes the name it chose over the six X's in this buffer, so they must stay at the
    // end, and the same buffer is then returned.
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        perror("mkdtemp");
        std::exit(1);
    }
    return tmpl;
}

Run run(const fs::path& dir, const std::vector<std::string>& args, const fs::path& out) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        // OUT and the arguments are used after this change of directory, so relative paths in them
        // start from DIR. A failure here, in a redirection or in the exec ends as status 127, by
        // _exit, so that the child neither runs the parent's exit handlers nor flushes its copy of
        // the parent's stdio buffers.
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (!out.empty() && !freopen(out.c_str(), "w", stdout)) _exit(127);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {s, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

Runs run_all(const fs::path& dir, const std::vector<std::vector<std::string>>& commands) {
    Runs total;
    for (const auto& c : commands) {
        Run r = run(dir, c);
        total.seconds += r.seconds;
        // A child killed by a signal has status -1 and so counts as failed too. If "gcc -c" fails
        // in /tmp/x, the text is "gcc -c (in /tmp/x)"; its time is already in the sum.
        if (r.status != 0) {
            for (const std::string& a : c)
                total.failed += (total.failed.empty() ? "" : " ") + a;
            total.failed += " (in " + dir.string() + ")";
            return total;
        }
    }
    return total;
}

std::vector<std::string> gcc_command(const std::string& opt) {
    return {"gcc", "-std=gnu17", "-fcommon", "-fno-strict-aliasing", "-w", opt, "-I", KAL_RUNTIME};
}

// With TAG "1" and PARENT_TAG "0", each turn of run1's loop sends step1, step0 and sum1. The
// source comes to 41 lines, or 42 with the parent's send.
GeneratedClass generated_class(const std::string& name, const std::string& super,
                               const std::string& tag, const char* parent_tag) {
    const std::string& t = tag;
    std::string a = "a" + t, b = "b" + t, sum = "sum" + t, step = "step" + t;
    GeneratedClass c;
    c.interface = "interface class " + name + " : " + super + " end;\n\ninterface instance " +
                  name + "\n{\n  int " + a + ";\n  int " + b + ";\n}\n  int " + sum +
                  " int n;\n  int " + sum + " int n with int m;\n  int " + step + ";\n  void run" +
                  t + " int k;\nend;\n\n";
    c.source =
        "implementation class " + name + " end;\n\nimplementation instance " + name +
        "\n{\n  int " + a + ";\n  int " + b + ";\n}\n  int " + sum +
        " int n\n  {\n    int i, t = 0;\n    for (i = 0; i < n; i++)\n      t += i * " + a +
        ";\n    return t;\n  }\n\n  int " + sum + " int n with int m\n  {\n    int t = [self " +
        sum + " n] + m;\n    while (t > 100)\n      t = t - " + b +
        ";\n    return t;\n  }\n\n  int " + step + "\n  {\n    " + a + " = " + a + " + 1;\n    " +
        b + " = " + b + " * 2 + " + a + ";\n    if (" + a + " > " + b + ") return " + a +
        "; else return " + b + ";\n  }\n\n  void run" + t +
        " int k\n  {\n    int j;\n    for (j = 0; j < k; j++)\n      {\n        [self " + step +
        "];\n" + (parent_tag ? "        [self step" + std::string(parent_tag) + "];\n" : "") +
        "        [self " + sum + " j with k];\n      }\n  }\nend;\n\n";
    return c;
}

int count_lines(const std::string& text) {
    int lines = 0;
    // Counts newlines, so a last line that lacks one is left out.
    for (char ch : text)
        lines += ch == '\n';
    return lines;
}

std::string make_base_unit(const fs::path& root, const std::string& opt) {
    fs::path kal = root / "kal";
    fs::create_directories(kal);
    // The fixtures come second and overwrite, so a fixture replaces a library file of the same
    // name.
    for (const char* from : {"/lib/kal", "/tests/frontend/fixtures/base"})
        for (auto& e : fs::directory_iterator(std::string(KAL_SOURCE_DIR) + from))
            fs::copy_file(e.path(), kal / e.path().filename(),
                          fs::copy_options::overwrite_existing);
    std::vector<std::vector<std::string>> commands;
    for (auto& e : fs::directory_iterator(kal))
        if (e.path().extension() == ".t")
            commands.push_back({KAL_KELC, "-I", ".", "-u", "kal", e.path().filename().string()});
    // These commands follow every kelc command because gcc reads the C that kelc writes. The C
    // files need not exist while the list is made, so their names come from the fixtures' stems.
    if (!opt.empty())
        for (auto& e : fs::directory_iterator(std::string(KAL_SOURCE_DIR) +
                                              "/tests/frontend/fixtures/base")) {
            std::vector<std::string> gcc = gcc_command(opt);
            gcc.insert(gcc.end(), {"-c", e.path().stem().string() + ".c"});
            commands.push_back(gcc);
        }
    return run_all(kal, commands).failed;
}

} // namespace kal_bench

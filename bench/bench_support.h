// What the benchmarks that run the tools share: running a program as a
// child, the generated classes of kal source, and the base unit compiled
// for whole programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kal_bench {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text);
std::string read(const fs::path& p);

// A fresh directory under /tmp whose name begins with PREFIX.
fs::path make_temp_dir(const std::string& prefix);

struct Run {
    double seconds;  // wall time
    long max_rss_kb; // peak memory of the child
    int status;      // exit status, -1 when it did not exit
};

// Runs ARGS in DIR; its standard output goes to OUT (kept when empty), its
// standard error nowhere.
Run run(const fs::path& dir, const std::vector<std::string>& args, const fs::path& out = {});

// Runs each command in DIR in turn: the sum of their times, and the first
// command that failed (empty when none did).
struct Runs {
    double seconds = 0;
    std::string failed;
};
Runs run_all(const fs::path& dir, const std::vector<std::vector<std::string>>& commands);

// The gcc command that compiles the C of kal programs, at level OPT, with
// the run-time header on its path.
std::vector<std::string> gcc_command(const std::string& opt);

// A class of generated source: instance variables, overloaded methods,
// loops and sends. Its names take TAG as a suffix (a, b, sum, step and run
// become aTAG, ...), so that a class can inherit from another generated
// class: SUPER is its super, and when PARENT_TAG is not null run also
// sends the inherited step of that tag.
struct GeneratedClass {
    std::string interface; // text of the .j file
    std::string source;    // text of the .t file
};
GeneratedClass generated_class(const std::string& name, const std::string& super = "State",
                               const std::string& tag = "", const char* parent_tag = nullptr);

int count_lines(const std::string& text);

// The base unit in ROOT/kal: its interface files and small implementations
// of its classes, compiled by kelc; with OPT not empty also their C by gcc
// at that level, to be linked as kal/*.o. Answers the failed command, empty
// when every one succeeded.
std::string make_base_unit(const fs::path& root, const std::string& opt = "");

} // namespace kal_bench

// Shared helpers of the resolver tests: runs of the zv program in a fresh
// directory with its output, diagnostics, status and files, and small unit
// fixtures written on the fly.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zv_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh directory, removed at the end.
class Scratch {
public:
    Scratch() {
        char tmpl[] = "/tmp/zv-test-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~Scratch() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Result {
    int status = -1; // the exit status, or 128 + signal
    std::string out, err;
    bool has(const fs::path& f) const { return fs::exists(f); }
};

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// zv with the arguments, run in dir with the fixtures' base unit on the path
// (unless the arguments say otherwise).
inline Result run_zv(const fs::path& dir, const std::vector<std::string>& args,
                     bool withFixtures = true) {
    std::string cmd = "cd " + quoted(dir.string()) + " && " + quoted(KAL_ZV);
    if (withFixtures) cmd += " -I " + quoted(KAL_FIXTURES);
    for (const std::string& a : args)
        cmd += " " + quoted(a);
    cmd += " >out.txt 2>err.txt";
    int raw = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = read_file(dir / "out.txt");
    r.err = read_file(dir / "err.txt");
    fs::remove(dir / "out.txt");
    fs::remove(dir / "err.txt");
    return r;
}

// The common head of an info file.
inline std::string info_head() {
    return "((file-version 1)\n(kelc-version \"0.1\")\n(compile-date \"2026-12-26 10:0:0.0\")\n";
}

// A unit NAME using geo with the given classes (each in its own file).
inline void write_unit(const fs::path& dir, const std::string& name,
                       const std::vector<std::string>& classes, const std::string& uses = "geo") {
    std::string u = "unit " + name + "\n  uses " + uses + ";\n";
    for (const std::string& c : classes)
        u += "  class " + c + " file \"" + c + ".t\";\n";
    write_file(dir / name / (name + ".u"), u + "end;\n");
}

// The substring count of needle in text.
inline int count_of(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1))
        ++n;
    return n;
}

// The bucket names of the dispatch table of the meta with the C type name.
inline std::vector<std::string> table_of(const std::string& c, const std::string& type) {
    std::vector<std::string> names;
    size_t p = c.find("struct pym_method_dispatch_table _mdt_" + type + " = ");
    if (p == std::string::npos) return names;
    size_t end = c.find("};", p);
    for (size_t q = c.find("&_mdt_bucket_", p); q != std::string::npos && q < end;
         q = c.find("&_mdt_bucket_", q + 1)) {
        size_t e = c.find_first_of(",\n", q);
        names.push_back(c.substr(q + 1, e - q - 1));
    }
    return names;
}

} // namespace zv_test

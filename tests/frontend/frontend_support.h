// Shared helpers of the front-end tests: the libraries started once in the
// test process, the scanner over a text, and kelc run as a program in a
// scratch directory holding copies of fixture units.
#pragma once

#include <string>
#include <vector>

// Starts the libraries and the tree's built-in objects, the base unit read
// from lib/kal (once per process).
void frontend_start();

struct ScanResult {
    std::string tokens;
    std::string diagnostics;
    int lines = 0;
};
// The tokens of the text, one "NAME VALUE" line each, with what the scanner
// reported; lines is the line count after the text.
ScanResult scan(const std::string& text);

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A fresh scratch directory for one test (removed with the object).
class Scratch {
public:
    Scratch();
    ~Scratch();
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Copies every file of tests/frontend/fixtures/NAME here.
    void copyFixture(const std::string& name) const;
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // kelc with the arguments (each shell-quoted), run in the directory;
    // "-I LIB" with the base unit is put first unless noBase.
    RunResult kelc(const std::vector<std::string>& args, bool noBase = false) const;
    // A shell command run in the directory.
    RunResult shell(const std::string& command) const;
    // gcc -fsyntax-only on the C file against the stand-in run-time header
    // and the given definition text; answers gcc's messages ("" when clean).
    std::string syntaxCheck(const std::string& cFile, const std::string& definitions) const;

private:
    std::string dir_;
};

std::string kal_lib_dir();
// The path quoted for the shell.
std::string shell_quote(const std::string& s);
// The text without its lines that hold the compile date or the build.
std::string without_dates(const std::string& text);

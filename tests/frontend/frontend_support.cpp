/*
 * Runs the front end for tests in two ways: inside the test process, where scan() hands text to
 * the scanner and gathers tokens and diagnostics, and as a separate kelc process started through
 * the shell in a scratch directory. The first way works on global state, which frontend_start()
 * sets up once per process and scan() resets for each text. The second keeps its state in files,
 * which last as long as their Scratch object.
 */
#include "frontend_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "compiler/frontend/frontend.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/utilities.h"

namespace fs = std::filesystem;

std::string kal_lib_dir() { return std::string(KAL_SOURCE_DIR) + "/lib/kal"; }

void frontend_start() {
    static bool started = false;
    if (started) return;
    started = true;
    static char name[] = "kelc";
    static char* argv[] = {name, nullptr};
    init_classes(1, argv);
    ZSVector* dirs = ZSVector::vector();
    dirs->addElement(ZSString::stringWithCString(kal_lib_dir().c_str()));
    vnk_extend_load_path(dirs);
    klc_init_builtins();
    unit_name_option = ZSString::stringWithCString("u");
    unit_name_option->gcLock();
    input_base_name = ZSString::stringWithCString("in");
    input_base_name->gcLock();
}

ScanResult scan(const std::string& text) {
    frontend_start();
    static ZSString* file = [] {
        ZSString* s = ZSString::stringWithCString("t.t");
        s->gcLock();
        return s;
    }();
    current_file_name = file;
    current_line = 1;
    last_comment_line = 0;
    // Flushed before the capture starts, so that text still buffered from earlier does not count
    // as a diagnostic of this scan.
    fflush(stderr);
    testing::internal::CaptureStderr();
    ZSString* tokens = klc_scan_text(text.data(), int(text.size()));
    fflush(stderr);
    ScanResult r;
    r.diagnostics = testing::internal::GetCapturedStderr();
    r.tokens = tokens->cString() ? tokens->cString() : "";
    r.lines = current_line;
    current_file_name = nullptr;
    return r;
}

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    return q + "'";
}

namespace {
std::string quote(const std::string& s) { return shell_quote(s); }
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

Scratch::Scratch() {
    char tmpl[] = "/tmp/kelc-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
}
Scratch::~Scratch() { fs::remove_all(dir_); }

// Overwrites files of the same name, so a second copy restores edited fixtures, but leaves other
// files, such as earlier outputs, in place.
void Scratch::copyFixture(const std::string& name) const {
    fs::path from = fs::path(KAL_SOURCE_DIR) / "tests/frontend/fixtures" / name;
    for (auto& e : fs::directory_iterator(from))
        fs::copy_file(e.path(), fs::path(dir_) / e.path().filename(),
                      fs::copy_options::overwrite_existing);
}

void Scratch::write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
}
std::string Scratch::read(const std::string& name) const { return slurp(path(name)); }
bool Scratch::exists(const std::string& name) const { return fs::exists(path(name)); }

// With noBase the caller must pass its own -I for the base unit.
RunResult Scratch::kelc(const std::vector<std::string>& args, bool noBase) const {
    std::string cmd = quote(KAL_KELC);
    if (!noBase) cmd += " -I " + quote(kal_lib_dir());
    for (auto& a : args)
        cmd += " " + quote(a);
    return shell(cmd);
}

RunResult Scratch::shell(const std::string& command) const {
    // The parentheses make the redirections cover the whole command, not just its last part.
    std::string cmd = "cd " + quote(dir_) + " && (" + command + ") >" + quote(path(".out")) +
                      " 2>" + quote(path(".err"));
    RunResult r;
    int s = std::system(cmd.c_str());
    // A death by signal is reported as the shell does it, 128 plus the number: SIGINT (2) gives
    // 130.
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    r.out = read(".out");
    r.err = read(".err");
    // Removed after reading, so that a later snapshot or listing shows only what the command left.
    fs::remove(path(".out"));
    fs::remove(path(".err"));
    return r;
}

std::string Scratch::syntaxCheck(const std::string& cFile, const std::string& definitions) const {
    write(".defs.h", definitions);
    std::string cmd = "cd " + quote(dir_) +
                      " && gcc -std=gnu17 -fcommon -fno-strict-aliasing -fsyntax-only -I " +
                      quote(std::string(KAL_SOURCE_DIR) + "/runtime") + " -include .defs.h " +
                      quote(cFile) + " >.gcc 2>&1";
    int s = std::system(cmd.c_str());
    std::string messages = read(".gcc");
    fs::remove(path(".gcc"));
    fs::remove(path(".defs.h"));
    // Empty only if gcc succeeds silently; warnings come back too. The status is the raw wait
    // status, so exit code 1 shows as 256.
    return s == 0 ? messages : "status " + std::to_string(s) + ": " + messages;
}

std::string without_dates(const std::string& text) {
    std::string out, line;
    for (size_t i = 0; i < text.size(); ++i) {
        line += text[i];
        // The second condition handles a last line without a newline.
        if (text[i] == '\n' || i + 1 == text.size()) {
            if (line.find("compile-date") == std::string::npos &&
                line.find("version \"") == std::string::npos)
                out += line;
            line.clear();
        }
    }
    return out;
}

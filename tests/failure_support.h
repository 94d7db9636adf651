// Shared helpers of the failure-path tests of kelc and zv: a snapshot of a
// directory's files (bytes and modification times), and a program run that
// is killed by a signal once its output is being written.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace failure_test {

namespace fs = std::filesystem;

struct FileState {
    std::string bytes;
    long long mtime_ns = 0;
    bool operator==(const FileState&) const = default;
};

// Every regular file below dir, by relative name: what a run must leave
// exactly as it was (sources, unit and info files), and nothing beside.
inline std::map<std::string, FileState> snapshot(const fs::path& dir) {
    std::map<std::string, FileState> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() && !entry.is_symlink()) continue;
        struct stat st;
        lstat(entry.path().c_str(), &st);
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        if (!entry.is_symlink()) text << in.rdbuf();
        files[fs::relative(entry.path(), dir).string()] = {
            text.str(), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return files;
}

inline bool is_char_device(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 && S_ISCHR(st.st_mode);
}

// Whether dir holds an entry whose name begins with prefix.
inline bool has_entry_beginning(const fs::path& dir, const std::string& prefix) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

struct Killed {
    bool signalled = false; // ended by the signal (not by finishing first)
    int signal = 0;
};

// Runs argv in dir (standard streams to /dev/null) and sends sig once an
// entry beginning with prefix (the output being written) appears there.
inline Killed run_and_kill(const fs::path& dir, const std::vector<std::string>& argv,
                           const std::string& prefix, int sig) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        // A signal that dumps core (SIGABRT) leaves no core file beside the outputs.
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    Killed k;
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) return k; // finished unkilled
        if (has_entry_beginning(dir, prefix)) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, sig);
    waitpid(pid, &status, 0);
    k.signalled = WIFSIGNALED(status);
    k.signal = k.signalled ? WTERMSIG(status) : 0;
    return k;
}

} // namespace failure_test

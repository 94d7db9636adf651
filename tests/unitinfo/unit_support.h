// Shared helpers of the unit-information tests: the library started once,
// the standard error stream captured into a string, a temporary working
// directory, and a readable dump of a unit.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

// A check in a child process of a death test: a failed one ends the child
// with status 2, naming the condition.
#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond);                     \
            _exit(2);                                                                              \
        }                                                                                          \
    } while (0)

namespace unit_test {

inline ZSString* S(const char* s) { return ZSString::stringWithCString(s); }

inline std::string str(ZSObject* o) {
    if (!o) return "nil";
    ZSString* s = static_cast<ZSString*>(formac(nullptr, "%@", o));
    return std::string(s->cString() ? s->cString() : "", size_t(s->length()));
}

inline void start_library() {
    static char arg0[] = "tests/bin/unitinfo_tests";
    static char* argv[] = {arg0, nullptr};
    vnk_init(1, argv);
}

// The counters and position of the reporters, back to a clean state.
inline void reset_diagnostics() {
    current_file_name = nullptr;
    current_line = 0;
    error_count = warning_count = 0;
    total_errors = total_warnings = total_lines = 0;
    verbosity = 0;
}

// Everything the reporters write while it lives.
class ErrCapture {
public:
    ErrCapture() : saved_(zs_standard_err), buffer_(ZSMutableString::mutableString()) {
        buffer_->gcLock();
        zs_standard_err = buffer_;
    }
    ~ErrCapture() {
        zs_standard_err = saved_;
        buffer_->gcUnlock();
    }
    std::string text() const {
        return buffer_->cString() ? std::string(buffer_->cString(), size_t(buffer_->length())) : "";
    }

private:
    ZSObject* saved_;
    ZSMutableString* buffer_;
};

// A fresh temporary directory as the working directory while it lives.
class TempDir {
public:
    TempDir() : old_(std::filesystem::current_path()) {
        char tmpl[] = "/tmp/unitinfo-XXXXXX";
        path_ = mkdtemp(tmpl);
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::path p = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path old_;
    std::string path_;
};

// The working directory set to a directory for the extent of a block.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

// The load path made of the given directories, "." first.
inline void set_load_path(std::initializer_list<const char*> dirs) {
    vnk_clear_load_path();
    vnk_load_path->addElement(S("."));
    for (const char* d : dirs)
        vnk_load_path->addElement(S(d));
}

// The library started, and the reporters back to a clean state, around
// each test.
template <class Base = ::testing::Test> class LibraryTest : public Base {
protected:
    void SetUp() override {
        start_library();
        reset_diagnostics();
    }
    void TearDown() override { reset_diagnostics(); }
};

// The same with the load path "." alone around each test.
template <class Base = ::testing::Test> class LoadingTest : public LibraryTest<Base> {
protected:
    void SetUp() override {
        LibraryTest<Base>::SetUp();
        set_load_path({});
    }
    void TearDown() override {
        set_load_path({});
        LibraryTest<Base>::TearDown();
    }
};

// One line per extension of the unit, in order of creation:
// "DESCRIPTION @ IMPLEMENTATION | INTERFACE".
inline std::string dump_extensions(VNKUnit* unit) {
    std::string out;
    ZSVector* v = unit->extensions_;
    for (int i = 0; i < v->length(); ++i) {
        VNKExtension* e = static_cast<VNKExtension*>(v->_elementAtIndex(i));
        out += str(vnk_extension_description(e)) + " @ " +
               str(e->container()->implementationFilename()) + " | " +
               str(e->container()->interfaceFilename()) + "\n";
    }
    return out;
}

// The instance metas of the unit by name, in order of creation.
inline std::string dump_classes(VNKUnit* unit) {
    std::string out;
    ZSVector* all = vnk_all_instances();
    for (int i = 0; i < all->length(); ++i) {
        VNKMeta* m = static_cast<VNKMeta*>(all->_elementAtIndex(i));
        if (m->unit() == unit) out += (out.empty() ? "" : " ") + str(m->vnkName()->internal());
    }
    return out;
}

} // namespace unit_test

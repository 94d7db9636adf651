// What the fuzz targets share: the collector's heap kept near its size after
// start-up across the inputs of a run, the symbols an input interned taken
// out again, the input written as a file, the reporters' output captured.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/ZSDictionary.h"
#include "foundation/ZSObject.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "unitinfo/diagnostics.h"

namespace fuzz {

inline unsigned long heap_base = 0; // live objects after start-up

// Everything unreachable collected: the cycle under way is finished, then two
// complete ones run, as an object is born gray and survives its first.
inline void collect() {
    if (zsgc_state != ZSGC_IDLE) ZSObject::gc();
    ZSObject::gc();
    ZSObject::gc();
}

inline void start_heap_bound() {
    collect();
    heap_base = zsgc_num_alloc;
}

// Collects once the heap has grown by some inputs' garbage; what survives
// that collection must be about the start-up heap again, or the inputs leave
// state behind them.
inline void bound_heap() {
    const unsigned long growth = 100000;
    static int inputs = 0, collects = 0;
    ++inputs;
    if (zsgc_num_alloc < heap_base + growth) return;
    collect();
    if (getenv("KAL_GC_DEBUG")) fprintf(stderr, "collect %d after %d inputs: %lu live\n", ++collects, inputs, zsgc_num_alloc);
    if (zsgc_num_alloc >= heap_base + growth / 2) {
        fprintf(stderr, "the heap grows across inputs: %lu live objects, %lu after start-up\n",
                zsgc_num_alloc, heap_base);
        abort();
    }
}

// The symbols of the start-up environment. Those an input interned are taken
// out of the table again, or every input's names would live for the run.
class StartupSymbols {
public:
    void remember() {
        ZSDictionary* table = ZSSymbol::symbolTable();
        unsigned bucket = 0;
        int depth = 0;
        while (ZSDictionaryEntry* e = table->_elementAtIndex(bucket, depth))
            symbols_.insert(e->value);
    }
    void forgetNew() {
        ZSDictionary* table = ZSSymbol::symbolTable();
        if (size_t(table->length()) == symbols_.size()) return;
        std::vector<ZSObject*> names;
        unsigned bucket = 0;
        int depth = 0;
        while (ZSDictionaryEntry* e = table->_elementAtIndex(bucket, depth))
            if (!symbols_.count(e->value)) names.push_back(e->key);
        for (ZSObject* name : names)
            table->removeKey(name);
    }

private:
    std::unordered_set<ZSObject*> symbols_;
};

// A new directory for the target's files, removed with them at exit. It is
// in memory where the system offers it: files written for every input on a
// disk would be flushed to it at each close.
inline std::string temp_dir(const char* target) {
    static std::string made;
    const char* base = access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/kal-fuzz-" + target + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        perror("fuzz: temporary directory");
        exit(1);
    }
    made = pattern;
    atexit([] { std::filesystem::remove_all(made); });
    return made;
}

inline void write_file(const std::string& name, const std::string& text) {
    FILE* f = fopen(name.c_str(), "wb");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
        perror(name.c_str());
        exit(1);
    }
}

// Ends the run as a found fault: what went wrong, the diagnostics written
// and the size of the input that led there.
[[noreturn]] inline void fail(const char* what, const std::string& written,
                              const std::string& input) {
    fprintf(stderr, "%s\n--- diagnostics:\n%s\n--- input: %zu bytes\n", what, written.c_str(),
            input.size());
    abort();
}

// The reporters' counts and position as at the start of a run.
inline void reset_diagnostics() {
    current_file_name = nullptr;
    current_line = 0;
    error_count = warning_count = 0;
    total_errors = total_warnings = total_lines = 0;
}

// The standard error stream from now on: a string, emptied for each input.
inline ZSMutableString* capture_standard_err() {
    ZSMutableString* s = ZSMutableString::mutableStringWithCapacity(1 << 16);
    s->gcLock();
    zs_standard_err = s;
    return s;
}

inline std::string text_of(ZSMutableString* s) {
    return std::string(s->cString() ? s->cString() : "", size_t(s->length()));
}

} // namespace fuzz

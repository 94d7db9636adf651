// Runs a fuzz target on saved inputs outside the fuzzer: each argument is a
// file or a directory of files. Built in the normal build, so every test run
// tries again the inputs that once broke a reader, and the seeds. The inputs
// run twice: what stays live after the second pass must be what stayed after
// the first, and after them about what start-up left, or the runs leave
// state behind them and a long fuzzing run ends on a full heap; and where
// the target tells what an input led to, the second run must tell the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZSObject.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A target that defines it writes there what each input led to; the second
// pass must then lead to the same, as no input may depend on those before.
extern "C" __attribute__((weak)) void fuzz_keep_outcomes(std::string* out);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p = std::filesystem::absolute(argv[i]);
        if (!std::filesystem::is_directory(p)) {
            inputs.push_back(p);
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(p))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        inputs.insert(inputs.end(), files.begin(), files.end());
    }
    std::vector<std::string> data;
    for (const auto& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            fprintf(stderr, "%s: cannot read\n", p.c_str());
            return 1;
        }
        std::ostringstream s;
        s << in.rdbuf();
        data.push_back(s.str());
    }
    LLVMFuzzerInitialize(&argc, &argv);
    fuzz::collect();
    unsigned long startup = zsgc_num_alloc;
    unsigned long live[2];
    std::string outcome;
    std::vector<std::string> first(inputs.size());
    if (fuzz_keep_outcomes) fuzz_keep_outcomes(&outcome);
    int status = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            if (pass == 0) fprintf(stderr, "%s\n", inputs[i].c_str());
            outcome.clear();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data[i].data()),
                                   data[i].size());
            if (pass == 0) {
                first[i] = outcome;
            } else if (outcome != first[i]) {
                fprintf(stderr, "%s: the second run differs from the first:\n%s\n---\n%s\n",
                        inputs[i].c_str(), first[i].c_str(), outcome.c_str());
                status = 1;
            }
        }
        fuzz::collect();
        live[pass] = zsgc_num_alloc;
    }
    // An empty input last: it lets go of what the inputs before it left for
    // the next run, so all that stays is what start-up made and the few
    // objects a run keeps for the next (its names, the context last shown).
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(""), 0);
    fuzz::collect();
    unsigned long after = zsgc_num_alloc;
    const unsigned long kept_for_next_run = 32;
    if (live[1] != live[0] || after > startup + kept_for_next_run) {
        fprintf(stderr,
                "the heap grows across inputs: %lu live objects after start-up, %lu after one "
                "pass, %lu after two, %lu after an empty input\n",
                startup, live[0], live[1], after);
        return 1;
    }
    printf("%zu inputs\n", inputs.size());
    return status;
}

// Fuzz target of the resolver's info-file reader: the model of the test
// fixture units kal, geo and prog is made as a run of zv makes it (the units
// loaded, their info files read), then the input is read as the info file of
// one more source file of prog. Every fault of the input must end in counted
// diagnostics: what the reporters wrote is empty exactly when nothing was
// counted. Each input starts from a model made afresh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "resolver/resolver.h"
#include "tests/fuzz/fuzz_support.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

namespace {

ZSMutableString* diagnostics; // what the reporters wrote
std::string base;             // the input's file without ".i"
fuzz::StartupSymbols startup_symbols;
std::string* outcome = nullptr; // where the replay wants each input's outcome

ZSString* S(const char* s) { return ZSString::stringWithCString(s); }

// The fixture units and their info files, read without a diagnostic. The
// info files are read once: their data are kept for the next models.
void make_model() {
    fuzz::reset_diagnostics();
    init_base_unit_types();
    if (!vnk_load_unit(S("prog"))) fuzz::fail("the fixture units do not load", "", "");
    vrz_keep_info_data(true);
    for (const char* unit : {"kal", "geo", "prog"})
        load_unit_info(VNKUnit::unitNamed(S(unit)));
    vrz_keep_info_data(false);
    if (error_count + total_errors + total_warnings > 0 || diagnostics->length() > 0)
        fuzz::fail("the fixtures' info files have diagnostics", fuzz::text_of(diagnostics), "");
}

} // namespace

// The replay's comparison: each input's diagnostics.
extern "C" void fuzz_keep_outcomes(std::string* out) { outcome = out; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    resolver_start(*argc, *argv);
    vnk_extend_load_path(
        ZSVector::vectorWithElements({S(KAL_SOURCE_DIR "/tests/resolver/fixtures")}));
    base = fuzz::temp_dir("info") + "/fuzz";
    diagnostics = fuzz::capture_standard_err();
    make_model();
    vrz_reset_model();
    startup_symbols.remember();
    fuzz::start_heap_bound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::write_file(base + ".i", text);
    make_model();
    VNKUnit* prog = VNKUnit::unitNamed(S("prog"));
    VNKFile* file = VNKFile::fileWithName(
        VNKName::nameWithInternal(S("fuzz.t"), S((base + ".j").c_str())), prog);
    fuzz::reset_diagnostics();
    load_info_file(file);
    std::string written = fuzz::text_of(diagnostics);
    if (written.empty() != (total_errors + total_warnings == 0))
        fuzz::fail("diagnostics written and counted disagree", written, text);
    if (outcome) *outcome = written;
    diagnostics->removeRange(0, diagnostics->length());
    vrz_reset_model();
    startup_symbols.forgetNew();
    fuzz::bound_heap();
    return 0;
}

// The resolver started in the test process itself, with the fixture units
// and their info files loaded, and more info files read into its model one at a time.
#pragma once

#include "foundation/ZSString.h"
#include "resolver/resolver.h"
#include "tests/unitinfo/unit_support.h"
#include "unitinfo/VNKUnit.h"
#include "zv_support.h"

namespace inprocess {

// The resolver started once in this process, with the fixture units loaded.
inline void start_resolver() {
    static bool started = false;
    if (started) return;
    started = true;
    static char arg0[] = "resolver_tests";
    static char* argv[] = {arg0, nullptr};
    resolver_start(1, argv);
    vnk_extend_load_path(ZSVector::vectorWithElements({unit_test::S(KAL_FIXTURES)}));
    init_base_unit_types();
    ASSERT_NE(vnk_load_unit(unit_test::S("prog")), nullptr);
    for (const char* unit : {"kal", "geo", "prog"})
        load_unit_info(VNKUnit::unitNamed(unit_test::S(unit)));
    ASSERT_EQ(error_count + total_errors, 0);
}

struct Outcome {
    int errors, warnings;
    std::string text;
};

// Reads the text as the info file of a new file entry of unit prog.
inline Outcome read_info(const zv_test::Scratch& dir, const std::string& text, int n) {
    std::string base = (dir.path() / ("m" + std::to_string(n))).string();
    zv_test::write_file(base + ".i", text);
    VNKUnit* unit = VNKUnit::unitNamed(unit_test::S("prog"));
    VNKName* name =
        VNKName::nameWithInternal(unit_test::S("m.t"), unit_test::S((base + ".j").c_str()));
    VNKFile* file = VNKFile::fileWithName(name, unit);
    unit_test::ErrCapture err;
    unit_test::reset_diagnostics();
    load_info_file(file);
    Outcome o{total_errors, total_warnings, err.text()};
    unit_test::reset_diagnostics();
    std::filesystem::remove(base + ".i");
    return o;
}

} // namespace inprocess

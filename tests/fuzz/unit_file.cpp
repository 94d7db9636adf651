// Fuzz target of the unit-file reader: the input is the unit file fuzz.u,
// loaded as the tools load a unit (the base unit first, then the unit along
// the load path with the units it uses, posing resolved at the end), and
// loaded again as used by the unit outer, so that it is parsed in the middle
// of outer's declarations. The
// reporters' diagnostics are the normal end of bad input; a text the grammar
// oracle accepts has no parse error, one it refuses at least one error. What
// was read then gets the C names the tools give it. Each input starts from
// the model that start-up made.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/unitinfo/unit_grammar.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

namespace {

ZSMutableString* diagnostics; // what the reporters wrote for the input
char dir[] = "/tmp/kal-fuzz-unit-XXXXXX";
std::string file;  // dir/fuzz.u
std::string outer; // dir/outer.u

void remove_dir() {
    unlink(file.c_str());
    unlink(outer.c_str());
    rmdir(dir);
}

void write_file(const std::string& name, const std::string& text) {
    FILE* f = fopen(name.c_str(), "wb");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
        perror(name.c_str());
        exit(1);
    }
}

void reset_diagnostics() {
    current_file_name = nullptr;
    current_line = 0;
    error_count = warning_count = 0;
    total_errors = total_warnings = total_lines = 0;
}

// The generated C names of every unit read, its classes and extensions, and
// the order of the units it uses.
void name_everything() {
    ZSLocal<ZSMutableString> out(ZSMutableString::mutableString());
    for (ZSEnumerator* units = vnk_units()->valueEnumerator(); ZSObject* u = units->nextObject();) {
        if (u == vnk_builtin_unit || u == vnk_missing_unit) continue;
        VNKUnit* unit = static_cast<VNKUnit*>(u);
        formac(out, "%@", unit->outputDefinitionName());
        for (ZSCons* l = unit->orderedUnits(nullptr); l; l = zs_cast<ZSCons>(l->cdr.get()))
            formac(out, " %@", static_cast<VNKUnit*>(l->car.get())->vnkName()->internal());
        for (ZSEnumerator* e = unit->instances(); ZSObject* o = e->nextObject();) {
            auto* instance = static_cast<VNKInstance*>(o);
            VNKMeta* cls = instance->itsClass();
            formac(out, "%@ %@ %@ %@ %@", instance->definitionName(), instance->referenceName(),
                   instance->qualifiedExternalName(), cls->definitionName(),
                   cls->metaDefinitionName());
        }
        for (ZSEnumerator* e = unit->extensions(); ZSObject* o = e->nextObject();) {
            auto* extension = static_cast<VNKExtension*>(o);
            formac(out, "%@ %@", extension->outputExtensionDescriptionName(),
                   vnk_extension_description(extension));
        }
    }
}

[[noreturn]] void fail(const char* what, const std::string& text) {
    fprintf(stderr, "%s\n--- diagnostics:\n%s\n--- input: %zu bytes\n", what, text.c_str(),
            text.size());
    abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vnk_init(*argc, *argv);
    // The input is written to fuzz.u in a directory of its own, first on the
    // load path; the units it may use come from the test fixtures.
    if (!mkdtemp(dir)) {
        perror("fuzz_unit: temporary directory");
        exit(1);
    }
    file = std::string(dir) + "/fuzz.u";
    outer = std::string(dir) + "/outer.u";
    atexit(remove_dir);
    write_file(outer, "unit outer\nuses fuzz;\nclass Outer;\nend;\n");
    vnk_clear_load_path();
    vnk_load_path->addElement(ZSString::stringWithCString(dir));
    vnk_load_path->addElement(
        ZSString::stringWithCString(KAL_SOURCE_DIR "/tests/unitinfo/fixtures/gc/lib"));
    diagnostics = ZSMutableString::mutableStringWithCapacity(1 << 16);
    diagnostics->gcLock();
    zs_standard_err = diagnostics;
    fuzz::start_heap_bound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    write_file(file, text);
    bool grammatical = fuzz::UnitGrammar(text).file();
    for (const char* unit : {"fuzz", "outer"}) {
        diagnostics->removeRange(0, diagnostics->length());
        reset_diagnostics();
        vnk_init_base_unit();
        vnk_load_unit(ZSString::stringWithCString(unit));
        std::string written(diagnostics->cString() ? diagnostics->cString() : "",
                            size_t(diagnostics->length()));
        if (grammatical && written.find("parse error") != std::string::npos)
            fail("a grammatical unit file has a parse error", written);
        if (!grammatical && error_count + total_errors == 0)
            fail("a unit file outside the grammar has no error", written);
        name_everything();
        vnk_reset_model();
    }
    fuzz::bound_heap();
    return 0;
}

// Fuzz target of the unit-file reader: the input is the unit file fuzz.u,
// loaded as the tools load a unit (the base unit first, then the unit along
// the load path with the units it uses, posing resolved at the end), and
// loaded again as used by the unit outer, so that it is parsed in the middle
// of outer's declarations. The
// reporters' diagnostics are the normal end of bad input; a text the grammar
// oracle accepts has no parse error, one it refuses at least one error. What
// was read then gets the C names the tools give it. Each input starts from
// the model that start-up made.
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
std::string file;             // fuzz.u in a directory of its own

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vnk_init(*argc, *argv);
    // The input is written to fuzz.u in a directory of its own, first on the
    // load path; the units it may use come from the test fixtures.
    std::string dir = fuzz::temp_dir("unit");
    file = dir + "/fuzz.u";
    fuzz::write_file(dir + "/outer.u", "unit outer\nuses fuzz;\nclass Outer;\nend;\n");
    vnk_clear_load_path();
    vnk_load_path->addElement(ZSString::stringWithCString(dir.c_str()));
    vnk_load_path->addElement(
        ZSString::stringWithCString(KAL_SOURCE_DIR "/tests/unitinfo/fixtures/gc/lib"));
    diagnostics = fuzz::capture_standard_err();
    fuzz::start_heap_bound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::write_file(file, text);
    bool grammatical = fuzz::UnitGrammar(text).file();
    for (const char* unit : {"fuzz", "outer"}) {
        diagnostics->removeRange(0, diagnostics->length());
        fuzz::reset_diagnostics();
        vnk_init_base_unit();
        vnk_load_unit(ZSString::stringWithCString(unit));
        std::string written = fuzz::text_of(diagnostics);
        if (grammatical && written.find("parse error") != std::string::npos)
            fuzz::fail("a grammatical unit file has a parse error", written, text);
        if (!grammatical && error_count + total_errors == 0)
            fuzz::fail("a unit file outside the grammar has no error", written, text);
        name_everything();
        vnk_reset_model();
    }
    fuzz::bound_heap();
    return 0;
}

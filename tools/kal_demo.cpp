// The demonstration: starts both libraries, loads a unit with the units it
// uses, and shows its classes with the C names the compiler and the resolver
// give them; then evaluates a few forms with the embedded interpreter.
#include <cstdio>

#include "foundation/ZSCons.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

// Prints a line for the unit, then one for each class and each extension. Both walks end at the
// null from nextObject(), and the casts are unchecked, so each enumerator must yield only objects
// of the class it is cast to.
static void show_unit(VNKUnit* unit) {
    formac(zs_standard_out, "unit %@ in %@, C name %@\n", unit->vnkName()->internal(),
           unit->directory(), unit->outputDefinitionName());
    ZSEnumerator* e = unit->instances();
    while (ZSObject* o = e->nextObject()) {
        auto* instance = static_cast<VNKInstance*>(o);
        VNKMeta* cls = instance->itsClass();
        formac(zs_standard_out, "  class %@: %@ %@, class side %@ %@\n",
               instance->vnkName()->internal(), instance->definitionName(),
               instance->referenceName(), cls->definitionName(), cls->metaDefinitionName());
        // posed() is null for a class that poses as nothing, and no line is printed then.
        if (VNKMeta* posed = instance->posed())
            formac(zs_standard_out, "    poses as %@\n", posed->qualifiedExternalName());
    }
    ZSEnumerator* x = unit->extensions();
    while (ZSObject* o = x->nextObject()) {
        auto* ext = static_cast<VNKExtension*>(o);
        // An extension may have no name and is then shown as (main). The cast below gives both
        // branches of the conditional one type.
        ZSString* name = ext->vnkName() ? ext->vnkName()->internal() : nullptr;
        formac(zs_standard_out, "  extension %@: %@\n",
               name ? static_cast<ZSObject*>(name) : "(main)"_zs,
               ext->outputExtensionDescriptionName());
    }
}

int main(int argc, char** argv) {
    vnk_init(argc, argv);
    // Both defaults are relative paths, so a run without arguments depends on the working
    // directory.
    const char* dir = argc > 1 ? argv[1] : "examples/shapes";
    const char* base = argc > 2 ? argv[2] : "lib/kal";
    ZSVector* dirs = ZSVector::vector();
    dirs->addElement(ZSString::stringWithCString(dir));
    dirs->addElement(ZSString::stringWithCString(base));
    // The path must be in place before the unit is loaded, since it is asked for by its bare name.
    vnk_extend_load_path(dirs);
    vnk_init_base_unit();
    VNKUnit* unit = vnk_load_unit(ZSString::stringWithCString("shapes"));
    // The error count is tested besides the pointer, so a unit that came back with errors reported
    // also ends the run with status 1.
    if (!unit || total_errors) {
        formac(zs_standard_err, "%@: the example unit could not be loaded\n", program_name);
        return 1;
    }
    formac(zs_standard_out, "units in order:");
    for (ZSCons* l = unit->orderedUnits(nullptr); l; l = static_cast<ZSCons*>(l->cdr.get()))
        formac(zs_standard_out, " %@", static_cast<VNKUnit*>(l->car.get())->vnkName()->internal());
    formac(zs_standard_out, "\n");
    show_unit(unit);

    // The loop takes i from 5 down to 1 and puts each square in front: (25), then (16 25), and at
    // last (1 4 9 16 25).
    const char* forms = "(let ((squares nil) (i 5))"
                        "  (while (> i 0) (setq squares (cons (* i i) squares)) (setq i (- i 1)))"
                        "  squares)";
    // Evaluation may collect: what it must not lose is protected.
    ZSLocal<ZSString> text(ZSString::stringWithCString(forms));
    ZSLocal<ZSObject> form(
        ZSLLex::lexerWithStream(ZSConstantStringStream::streamWithString(text))->read());
    formac(zs_standard_out, "%# => %#\n", text.get(), zs_eval(form));
    zs_output_stream(zs_standard_out)->flushOutput();
    return 0;
}

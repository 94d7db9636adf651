/*
 * Builds the starting model in two stages and keeps its landmark objects in globals. vnk_init
 * starts the foundation, then makes the registries, the load path and the special units with Top
 * and Any. vnk_init_base_unit needs all of that: it loads kal, finds State and ties the class
 * sides made so far to it. vnk_reset_model returns to the end of the first stage without
 * restarting the foundation, so the second has to be run again afterwards.
 */
#include "unitinfo/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ZSDictionary.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/startup.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/utilities.h"

VNKUnit* vnk_builtin_unit = nullptr;
VNKFile* vnk_builtin_file = nullptr;
VNKUnit* vnk_missing_unit = nullptr;
VNKFile* vnk_missing_file = nullptr;
VNKInstance* vnk_top_instance = nullptr;
VNKClass* vnk_top_class = nullptr;
VNKInstance* vnk_any_instance = nullptr;
VNKClass* vnk_any_class = nullptr;
// Null, like the State globals below, until vnk_init_base_unit has run, and again after
// vnk_reset_model.
VNKUnit* vnk_base_unit = nullptr;
VNKInstance* vnk_state_instance = nullptr;
VNKClass* vnk_state_class = nullptr;
VNKExtension* vnk_state_instance_main = nullptr;
VNKExtension* vnk_state_class_main = nullptr;

static ZSString* str(const char* s) { return ZSString::stringWithCString(s); }

// A special unit with its one file, which counts as read in every respect.
static VNKUnit* special_unit(const char* name, const char* dir, VNKFile** file) {
    VNKUnit* unit = VNKUnit::unitWithName(str(name), str(dir));
    *file = VNKFile::fileWithName(VNKName::nameWithInternal(str(name), str(name)), unit);
    unit->files_->setObject(*file, str(name));
    (*file)->setLoadedInfo();
    (*file)->setLoadedInterface();
    (*file)->setLoadedImplementation();
    return unit;
}

// A class of the built-in unit with a main extension on both sides.
static VNKInstance* builtin_class(const char* name, VNKClass** cls) {
    VNKInstance* instance = VNKMeta::instanceAndClassWithName(str(name), vnk_builtin_unit);
    VNKExtension::extensionWithName(nullptr, vnk_builtin_file, instance);
    // Only the instance side is added to the unit; the class side is reached through itsClass(),
    // as the loop in vnk_init_base_unit does.
    vnk_builtin_unit->addInstance(instance);
    *cls = static_cast<VNKClass*>(instance->itsClass());
    VNKExtension::extensionWithName(nullptr, vnk_builtin_file, *cls);
    return instance;
}

// The registries of the model classes.
static void make_registries() {
    vnk_units();
    vnk_instances_by_name();
    vnk_all_metas();
    vnk_all_classes();
    vnk_all_instances();
    vnk_selector_table();
    vnk_used_selectors();
    vnk_arg_types_table();
}

// The units "_builtin_" and "_missing_" and the classes Top and Any.
static void make_special_units() {
    // The units come first because builtin_class reads vnk_builtin_unit and vnk_builtin_file.
    vnk_builtin_unit = special_unit("_builtin_", "<builtin>", &vnk_builtin_file);
    vnk_missing_unit = special_unit("_missing_", "<missing>", &vnk_missing_file);

    vnk_top_instance = builtin_class("Top", &vnk_top_class);
    vnk_any_instance = builtin_class("Any", &vnk_any_class);
}

void vnk_init(int argc, char** argv) {
    static bool done = false;
    if (done) return;
    done = true;

    zsgc_hooks.debug_level = -1;
    zs_init();

    make_registries();
    // The hook runs with the registries made but Top, Any and the special units still null, and
    // vnk_reset_model does not call it again.
    vnk_semantics_hooks->foundationReady();

    // "/usr/bin/foo" gives "foo", a name without a slash stays whole, and a missing argv[0] gives
    // an empty name.
    const char* name = argc > 0 && argv[0] ? argv[0] : "";
    if (const char* slash = strrchr(name, '/')) name = slash + 1;
    program_name = str(name);
    program_name->gcLock();

    // Static because stderr goes on using the buffer after this function returns.
    static char stderr_buffer[1024];
    setvbuf(stderr, stderr_buffer, _IOLBF, sizeof stderr_buffer);

    // Makes the locked vector that the next line adds to; the pointer starts out null.
    vnk_clear_load_path();
    vnk_load_path->addElement(str("."));

    make_special_units();
}

// Outside the function, unlike `done` in vnk_init, so that vnk_reset_model can clear it.
static bool base_unit_loaded = false;

// Every class made after Any links to it, and a class side made after State
// to State: they are forgotten first, or the new model would reach the old.
void vnk_reset_model() {
    base_unit_loaded = false;
    vnk_builtin_unit = vnk_missing_unit = vnk_base_unit = nullptr;
    vnk_builtin_file = vnk_missing_file = nullptr;
    vnk_top_instance = vnk_any_instance = vnk_state_instance = nullptr;
    vnk_top_class = vnk_any_class = vnk_state_class = nullptr;
    vnk_state_instance_main = vnk_state_class_main = nullptr;
    vnk_forget_units();
    vnk_forget_metas();
    vnk_forget_selectors();
    make_registries();
    make_special_units();
}

// A failed load of the base unit ends the run: nothing can be built without
// the class State.
[[noreturn]] static void base_unit_failed() {
    zs_output_stream(zs_standard_err)->flushOutput();
    exit(1);
}

void vnk_init_base_unit() {
    if (base_unit_loaded) return;
    // Set before the load, so a nested call returns at once, with the State globals still null.
    base_unit_loaded = true;

    ZSString* kal = str("kal");
    vnk_base_unit = vnk_load_unit(kal);
    if (!vnk_base_unit) {
        error("unit `%@' not found", kal);
        base_unit_failed();
    }
    VNKInstance* state = vnk_base_unit->instanceNamed(str("State"));
    if (!state) {
        error("`%@.%@' not found", kal, str("State"));
        base_unit_failed();
    }
    vnk_state_instance = state;
    vnk_state_class = static_cast<VNKClass*>(state->itsClass());

    // Class sides made before State was known must have no class yet; one that has is a broken
    // invariant. If the walk meets State itself, its class side becomes its own class.
    for (ZSEnumerator* units = vnk_units()->valueEnumerator(); ZSObject* u = units->nextObject();)
        for (ZSEnumerator* metas = static_cast<VNKUnit*>(u)->instances();
             ZSObject* m = metas->nextObject();) {
            VNKMeta* cls = static_cast<VNKMeta*>(m)->itsClass();
            if (cls->itsClass()) VNK_CONSISTENCY_FAILURE();
            cls->setClass(vnk_state_class);
        }

    vnk_state_instance_main = state->mainExtension();
    vnk_state_class_main = vnk_state_class->mainExtension();
    // Top and Any were made before State existed, so their class sides get it as a super only
    // here.
    vnk_top_class->addStateSuper(vnk_state_class);
    vnk_any_class->addStateSuper(vnk_state_class);
}

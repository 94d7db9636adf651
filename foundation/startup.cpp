// The foundation start-up.
#include "foundation/startup.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/ZSCons.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSLTag.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSObject.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSSymbol.h"

// These handles are null until zs_init has looked the classes up by name.
ZSClass* zs_string_class = nullptr;
ZSClass* zs_mutable_string_class = nullptr;
ZSClass* zs_number_class = nullptr;
ZSClass* zs_vector_class = nullptr;
ZSClass* zs_symbol_class = nullptr;

static int zs_started = 0;

// Every class is linked already: the library is linked whole and each class
// registers itself before main.
void link_library_classes(const char*) {}

// Ends the process rather than returning null, so the handles need no test once zs_init has
// returned.
static ZSClass* class_named(const char* name) {
    ZSClass* c = ZSClass::named(name);
    if (!c) {
        fprintf(stderr, "zs_init: class %s not found\n", name);
        abort();
    }
    return c;
}

void zs_init() {
    if (zs_started) return;
    // Set before the work starts, so a call made from within one of the initialisers returns at
    // once.
    zs_started = 1;
    link_library_classes(nullptr);
    // The handles are filled before the initialisers below run, so that these already find them
    // set.
    zs_string_class = class_named("ZSString");
    zs_mutable_string_class = class_named("ZSMutableString");
    zs_number_class = class_named("ZSNumber");
    zs_vector_class = class_named("ZSVector");
    zs_symbol_class = class_named("ZSSymbol");
    ZSObject::initialize();
    ZSObject::init();
    ZSFILEStream::init();
    zs_make_small_integers();
    ZSCons::initialize();
    ZSSymbol::initialize();
    register_builtin_subroutines();
    ZSLLambda::initialize();
    ZSLTag::initialize();
    ZSLLex::initialize();
}

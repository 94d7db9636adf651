// The foundation start-up: class handles, the standard streams, the shared
// small integers and the interpreter's environment.
#pragma once

class ZSClass;

extern ZSClass* zs_string_class;
extern ZSClass* zs_mutable_string_class;
extern ZSClass* zs_number_class;
extern ZSClass* zs_vector_class;
extern ZSClass* zs_symbol_class;

// Brings the library into a usable state; runs once, later calls return.
void zs_init();
// The class-link anchor of the start-up. Nothing to do here: the library is
// linked whole, so no class can be dropped from a static link.
void link_library_classes(const char* name);

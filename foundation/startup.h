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
// The class-link anchor: with a name it touches every registered class, so
// that nothing of the library is dropped from a static link; with null it
// returns at once.
void link_library_classes(const char* name);

// The state of one compilation, shared by the front end and the tree: the C
// output, the position, the scope of declarations, the method and block being
// built or written, the counters, the code-generation settings and the
// registries of built-in objects. One compilation per run and one thread, so
// these are plain globals; the collector marks every object they hold.
#pragma once

#include "foundation/formac.h"

class ZSObject;
class ZSCons;
class ZSDictionary;
class ZSSet;
class ZSString;
class ZSVector;
class VNKUnit;
class VNKMeta;
class VNKClass;
class VNKInstance;
class VNKExtension;
class KLCTop;
class KLCExpr;
class KLCError;
class KLCBasic;
class KLCAnyType;
class KLCAnyRefType;
class KLCDynamicType;
class KLCMeta;
class KLCMethod;

// Position and output. While c_output is null nothing reaches the C file.
extern ZSObject* c_output;
extern int indent_level;

// Scope of declarations: declaration_scope is 0 outside any extension scope,
// 1 in an interface, 2 in an implementation.
extern VNKUnit* current_unit;
extern VNKMeta* current_meta;
extern VNKClass* current_class_meta;
extern VNKInstance* current_instance_meta;
extern VNKExtension* current_extension;
extern int declaration_scope;

// Methods and blocks: the method whose body is built, the method whose C
// function is written, the class whose code is written, the current block.
extern KLCMethod* current_method;
extern KLCMethod* compiling_method;
extern VNKMeta* output_meta;
extern KLCTop* current_compound;

// Counters: temporaries "_%d_" per method, arguments (2 after self and cmd),
// labels over the whole run.
extern int temporary_counter;
extern int argument_counter;
extern int label_counter;

// Code-generation settings, set once from the command line.
enum { KLC_LOOKUP_DIRECT = 1, KLC_LOOKUP_LOOKUP = 2, KLC_LOOKUP_SEND = 3 };
extern int lookup_mode;
extern int super_lookup_mode;
extern int atomic_gc;
extern int readable_c;
extern int check_extension_address;
extern int trace_identifiers;
extern int precondition_checks;
extern int postcondition_checks;

// Registries of built-in objects, made by klc_init_builtins and locked.
enum { KLC_NUM_BASIC = 13 };
extern KLCBasic* basic_types[KLC_NUM_BASIC];
extern KLCAnyType* any_type;
extern KLCAnyRefType* any_reference_type;
extern KLCDynamicType* dynamic_type;
extern KLCError* shared_error_expression;
extern KLCExpr* void_expression;
extern KLCExpr* any_type_expression;
extern KLCExpr* zero_expression;
extern KLCMeta* byte_string_type;
extern KLCMeta* condition_type;
extern KLCMeta* condition_class_type;
extern ZSString* state_field_name;
extern ZSString* class_state_field_name;
// String constants declared in the C output, by their text.
extern ZSDictionary* string_constant_table;
// Every interned name, and the interned name part ":".
extern ZSSet* identifier_set;
extern ZSString* colon_identifier;
// Supers and aliases waiting for their classes or variables.
extern ZSVector* postponed_state_supers;
extern ZSVector* postponed_behaviour_supers;
extern ZSCons* postponed_aliases;
// Identifiers not yet resolved, and (with -ftrace-identifiers) which.
extern int unresolved_identifier_count;
extern ZSSet* traced_identifiers;

// Writes C text through formac to the stream; nothing at all while the
// stream is null (no string is built to be dropped).
template <class... A> void klc_write(ZSObject* stream, const char* fmt, const A&... args) {
    if (stream) formac(stream, fmt, args...);
}
// The same on the C output.
template <class... A> void klc_emit(const char* fmt, const A&... args) {
    klc_write(c_output, fmt, args...);
}

// Installs the compiler's companions of the library's entities and the
// collector roots of the context; before vnk_init.
void klc_install_hooks();
// Loads the base unit and makes the tree's built-in objects: base classes,
// basic types, the shared expressions, the metas' start-up, the any types,
// the operator methods and the dynamic type. Runs once.
void klc_init_builtins();

// A value saved on entry and restored on leaving the block (output_meta,
// compiling_method, current_line and the like).
template <class T> class KLCSaved {
public:
    explicit KLCSaved(T& var) : var_(var), saved_(var) {}
    KLCSaved(T& var, T value) : var_(var), saved_(var) { var = value; }
    ~KLCSaved() { var_ = saved_; }
    KLCSaved(const KLCSaved&) = delete;
    KLCSaved& operator=(const KLCSaved&) = delete;

private:
    T& var_;
    T saved_;
};

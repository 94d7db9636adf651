// The compiler's front end: the settings of the command line that only the
// front end reads, the scanner and parser of one source file, the loading of
// interface and implementation files, the declaration operations the
// grammar's actions call, the info file and the driver.
#pragma once

#include <cstdio>
#include <string>

#include "compiler/tree/context.h"

class ZSObject;
class ZSString;
class ZSSet;
class ZSDictionary;
class ZSCons;
class VNKFile;
class VNKMeta;
class VNKExtension;
class KLCType;
class KLCMethod;

// --- Settings of the command line ----------------------------------------
extern int single_unit_option;
extern ZSString* unit_name_option;
extern int gc_inhibited;
extern int no_empty_warning;
extern int no_redeclare_warning;
extern int no_comment_warning;
extern int precious_outputs;
// The input's name without directories and last extension ("foo" of
// "src/foo.t"); it names the string constants of the run.
extern ZSString* input_base_name;

// --- Registries of the run (locked) --------------------------------------
// The extensions whose entries the info file writes.
extern ZSSet* info_extensions;
// Text of every string literal of the run -> its constant.
extern ZSDictionary* string_literal_table;
// Numbering of string literals, over the whole run.
extern int string_literal_counter;
// The line of the last `//' comment (its run of lines warns once).
extern int last_comment_line;

// The release and the long version text.
extern const char* const kelc_release;
extern const char* const kelc_version;
extern const char* const kelc_long_version;

// --- Scanning and parsing --------------------------------------------------
// The state of one file's parse: its own scanner, and what the collector must
// see of the parser's stacks while it waits for a nested read.
struct KLCParse {
    void* scanner = nullptr;
    const char* token_text = "";
    KLCParse* outer = nullptr;
    // The bison value stack (bottom, top) and look-ahead, set when the parser
    // starts.
    ZSObject*** value_bottom = nullptr;
    ZSObject*** value_top = nullptr;
    ZSObject** lookahead = nullptr;
    // Values the actions keep between two reductions.
    ZSObject* local_type = nullptr;
    // Above 0 inside a method body read for declarations: nothing is built.
    int skip_body = 0;
    // The block comment or documentation block being skipped: where it
    // began, its opening tag and (for C text) what it holds so far.
    int block_line = 0;
    std::string block_tag;
    std::string block_text;
};
// The innermost active parse (null outside any).
extern KLCParse* current_parse;

// Parses one open file to its end with its own scanner; the caller saves and
// restores the compilation state around it.
void klc_parse_stream(FILE* file);
// For tests: every token of the text, as "NAME VALUE" lines.
ZSString* klc_scan_text(const char* text, int length);
// The token's name as the syntax errors print it.
const char* klc_token_name(int token);

// --- Loading ---------------------------------------------------------------
void parse_file(ZSString* name, VNKUnit* unit, FILE* file);
void load_file(VNKFile* file, bool interface, bool mustExist);
void load_extension_file(VNKExtension* extension);
void load_meta_fully(VNKMeta* meta);
void write_c_preamble();

// --- Declarations ------------------------------------------------------------
void begin_extension_scope(VNKMeta* meta, ZSString* name, bool classSide, ZSObject* foreign,
                           uint32_t qualifiers, bool implementation);
void end_extension_scope(bool implementation);
void add_implicit_supers();
void add_super_list_entry(ZSObject* entry);
void add_super_indication(VNKMeta* meta, int side);
void add_state_super(VNKMeta* meta, VNKMeta* super);
void add_behaviour_super(VNKMeta* meta, VNKMeta* super);
void retry_postponed_supers(bool check);
void retry_postponed_aliases(bool check);
VNKMeta* find_class_reference(ZSString* unitName, VNKUnit* unit, ZSVector* candidates);
void declare_object_variables(uint32_t qualifiers, KLCType* type, ZSCons* names, bool local);
void declare_constant(uint32_t qualifiers, ZSString* name, KLCTop* value);
ZSCons* declare_argument(ZSObject* names, KLCType* type, KLCTop* defaultValue);
void declare_method(KLCMethod* method);
KLCMethod* define_method(KLCMethod* method);
// Adds one qualifier keyword's bit to the set, with the checks of repeats
// and conflicts.
uint32_t add_qualifier(uint32_t bits, uint32_t qualifier);

// --- Info file and driver ------------------------------------------------------
void write_info_file(ZSObject* stream);
void init_classes(int argc, char** argv);
int compiler_main(int argc, char** argv);

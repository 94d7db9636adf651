// Small functions of the unit-information library: the load path and the
// file search along it, option arguments, file names, C identifiers,
// unescaping of quoted literals, output files, and the descriptions of metas
// and extensions used in messages.
#pragma once

#include <cstdio>

#include "foundation/ZSFmtArg.h"
#include "foundation/formac.h"

class ZSObject;
class ZSString;
class ZSMutableString;
class ZSVector;
class ZSFILEStream;
class VNKMeta;
class VNKExtension;

// The directories searched for unit files, in order (locked).
extern ZSVector* vnk_load_path;

// Appends every element of the collection, in the order of its enumerator,
// to the load path.
void vnk_extend_load_path(ZSObject* directories);
void vnk_clear_load_path();

// The first existing name of: file, D/file for each directory D of the path
// (an empty D is skipped),
// then (with an extra directory) the search for extra/file, then (with a
// subdirectory) the search for subdir/file. Null when none exists.
ZSString* vnk_search_file(ZSString* file, ZSVector* path, ZSString* subdir, ZSString* extra);

// The only unit file of a directory without its ".u", or null (reported).
ZSString* vnk_unit_file_in_directory(ZSString* directory);

// The argument of the option at argv[*index], whose letters take offset
// bytes: the rest of the argument, else the next argument unless it begins
// with "-" (then *index moves to it). Null, reported, when there is none.
const char* vnk_option_argument(int* index, int offset, char** argv, int argc);

// The string up to its last ".", or the string itself when it has none.
ZSString* vnk_strip_extension(ZSString* name);
// Adds OBJ after the last element with a smaller serial: a registry kept in
// order of creation stays so for an object made later with an earlier serial.
void vnk_add_in_serial_order(ZSVector* v, ZSObject* obj);
// A copy with each of ( ) - . / : replaced by "_".
ZSString* vnk_c_identifier(ZSString* name);
// The C name of a variable, an argument or an instance variable: its C
// identifier, with "_kw_" in front of a C keyword (no name of the language
// begins with an underscore, so none can meet it).
ZSString* vnk_c_variable_name(ZSString* name);
// The bytes between the first and the last of text, unescaped; *newlines
// receives the number of newlines met, raw or escaped.
ZSMutableString* vnk_unescape_string(const char* text, int length, int quote, int* newlines);

// A new output file stream on the name (an existing file is removed first),
// locked; null after a reported error. A name that is one of the run's input
// files is refused. The stream writes to a temporary in the same directory
// until vnk_close_output_file; an existing device is written in place.
ZSFILEStream* vnk_open_output_file(ZSString* name);
// Opens a file to be read; a directory fails as its open would elsewhere,
// with errno EISDIR, since its read would fail in the middle of a scan.
FILE* vnk_open_input_file(const char* path);
// The scanners' read step (their YY_INPUT): up to size bytes of the stream
// into buf, the count answered. A failed read is the error "read error: %s"
// at the place reached and answers 0, which ends the input.
int vnk_scan_read(FILE* f, char* buf, size_t size);
// Closes an output of vnk_open_output_file and, when keep is true and every
// write succeeded, renames it to its name; otherwise its temporary is
// removed. False (errno set) when a write, the close or the rename failed.
bool vnk_close_output_file(ZSFILEStream* stream, bool keep);
// Removes an output by name unless it is a device or other special file;
// false (errno set) when the removal failed for another reason than absence.
bool vnk_remove_output_file(ZSString* name);

// "class kal.State", "instance kal.State".
ZSString* vnk_meta_description(VNKMeta* meta);
// "instance kal.State(Foo)", "main extension of instance kal.State".
ZSString* vnk_extension_description(VNKExtension* extension);

// The collection in var; the first call makes it with make and locks it
// against collection.
template <class T> T* vnk_locked(T*& var, T* (*make)()) {
    if (!var) {
        var = make();
        var->gcLock();
    }
    return var;
}

// Drops the collection vnk_locked made in var: the next use makes a new one.
template <class T> void vnk_forget(T*& var) {
    if (var) var->gcUnlock();
    var = nullptr;
}

// A new string formatted with formac.
template <class... A> ZSString* vnk_format(const char* fmt, const A&... args) {
    return static_cast<ZSString*>(formac(nullptr, fmt, args...));
}

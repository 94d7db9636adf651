// The reporters of errors, warnings and notes, their counters and the
// report-context stack. Every line goes to the standard error stream,
// prefixed with the position it reports at.
#pragma once

#include "foundation/ZSFmtArg.h"
#include "foundation/ZSObject.h"

class ZSString;

// The file being read (null outside any file) and its line.
extern ZSObject* current_file_name;
extern int current_line;
// Errors and warnings of the file being read, and of all finished files.
extern int error_count;
extern int warning_count;
extern int total_errors;
extern int total_warnings;
extern int total_lines;
extern int verbosity;
extern ZSString* program_name;
extern ZSVector* report_contexts;
extern ZSObject* report_context_shown;

// Something a message can be reported at: the tree nodes of the compiler,
// the companions of the resolver. A node that is null (or not a VNKNode)
// prints as nil at line 0.
class VNKNode {
public:
    virtual ZSObject* filename() = 0;
    virtual int line() = 0;

protected:
    ~VNKNode() = default;
};

// The core writers.
void vreport(const char* fmt, int line, const char* prefix, ZSFmtArgs args);
void vnote(const char* fmt, ZSFmtArgs args);
void vwarning_note(const char* fmt, ZSFmtArgs args);
void vnote_at(ZSObject* node, const char* fmt, ZSFmtArgs args);
void vwarning_note_at(ZSObject* node, const char* fmt, ZSFmtArgs args);
void vinternal_error(const char* fmt, ZSFmtArgs args);
[[noreturn]] void vfatal(int status, const char* fmt, ZSFmtArgs args);

#define VNK_ARGS(args)                                                                             \
    const ZSFmtArg a_[] = {ZSFmtArg(args)..., ZSFmtArg(0)};                                        \
    const ZSFmtArgs fa_(a_, sizeof...(A))

template <class... A> void report(const char* fmt, int line, const char* prefix, const A&... args) {
    VNK_ARGS(args);
    vreport(fmt, line, prefix, fa_);
}

// Counted: error, internal_error, warning, error_at, warning_at.
// The notes only follow an error or a warning and count nothing.
template <class... A> void error(const char* fmt, const A&... args) {
    VNK_ARGS(args);
    ++error_count;
    vnote(fmt, fa_);
}
template <class... A> void internal_error(const char* fmt, const A&... args) {
    VNK_ARGS(args);
    vinternal_error(fmt, fa_);
}
template <class... A> void note(const char* fmt, const A&... args) {
    VNK_ARGS(args);
    vnote(fmt, fa_);
}
template <class... A> [[noreturn]] void fatal(int status, const char* fmt, const A&... args) {
    VNK_ARGS(args);
    vfatal(status, fmt, fa_);
}
template <class... A> void warning(const char* fmt, const A&... args) {
    VNK_ARGS(args);
    ++warning_count;
    vwarning_note(fmt, fa_);
}
template <class... A> void warning_note(const char* fmt, const A&... args) {
    VNK_ARGS(args);
    vwarning_note(fmt, fa_);
}
template <class... A> void error_at(ZSObject* node, const char* fmt, const A&... args) {
    VNK_ARGS(args);
    ++error_count;
    vnote_at(node, fmt, fa_);
}
template <class... A> void note_at(ZSObject* node, const char* fmt, const A&... args) {
    VNK_ARGS(args);
    vnote_at(node, fmt, fa_);
}
template <class... A> void warning_at(ZSObject* node, const char* fmt, const A&... args) {
    VNK_ARGS(args);
    ++warning_count;
    vwarning_note_at(node, fmt, fa_);
}
template <class... A> void warning_note_at(ZSObject* node, const char* fmt, const A&... args) {
    VNK_ARGS(args);
    vwarning_note_at(node, fmt, fa_);
}

#undef VNK_ARGS

// A broken invariant of the program: "SOURCE:LINE: abort (FILE:LINE)" with
// the source position of the check and the position of the file being read,
// then the process aborts.
[[noreturn]] void vnk_consistency_failure(const char* source, int line);
#define VNK_CONSISTENCY_FAILURE() vnk_consistency_failure(__FILE__, __LINE__)

// The report contexts: an object printed with "%@" on a line of its own
// before the first message under it.
void report_context_push(ZSObject* context);
void report_context_pop();
void report_context_show();
// No context open and none shown: a new run's start in the same process,
// after a file that ended inside a context.
void report_context_reset();

// The per-file counting around the reading of one file: saves the position
// and the counters, starts the file at line 1 with zero counts, and on
// leaving adds the file's figures to the totals and restores what it saved.
// At verbosity 2 and more it writes the file's statistics line first.
class VNKFileReading {
public:
    explicit VNKFileReading(ZSObject* filename);
    ~VNKFileReading();
    VNKFileReading(const VNKFileReading&) = delete;
    VNKFileReading& operator=(const VNKFileReading&) = delete;

private:
    // The saved file name and the current one, protected while reading.
    ZSObject* names_[2];
    int saved_line_;
    int saved_errors_;
    int saved_warnings_;
    ZSProtectVars frame_;
};

// Writes "FILE: N line(s), N error(s), N warning(s)\n".
void vnk_write_file_statistics(ZSObject* filename, int lines, int errors, int warnings);

// The totals line of a run, at verbosity 1 and more: the compiler writes
// "total N lines, ...", the resolver "total N line(s), ..." (linePlural).
void vnk_write_totals(bool linePlural);
// The exit status of a run: 1 when any error was reported, else 0.
int vnk_exit_status();

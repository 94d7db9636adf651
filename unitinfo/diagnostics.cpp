/*
 * Writes messages to the standard error stream with a position in front and keeps the counts
 * behind the statistics and the exit status. The note and warning writers first print a newly
 * entered report context, then the message, at the current file and line or at those of a node. A
 * reading object brackets each file: it starts fresh counts, and on leaving adds them to the
 * totals and puts the outer file's state back. Readings must therefore end in the reverse order of
 * their start. All state is global.
 */
#include "unitinfo/diagnostics.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#include "foundation/ZSError.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"

ZSObject* current_file_name = nullptr;
int current_line = 0;
int error_count = 0;
int warning_count = 0;
int total_errors = 0;
int total_warnings = 0;
int total_lines = 0;
int verbosity = 0;
ZSString* program_name = nullptr;
ZSVector* report_contexts = nullptr;
ZSObject* report_context_shown = nullptr;

void vreport(const char* fmt, int line, const char* prefix, ZSFmtArgs args) {
    if (!prefix) prefix = "";
    if (current_file_name && line != 0)
        formac(zs_standard_err, "%@:%d: %s", current_file_name, line, prefix);
    else if (current_file_name)
        formac(zs_standard_err, "%@: %s", current_file_name, prefix);
    else
        formac(zs_standard_err, "%@: %s", program_name, prefix);
    vformac(zs_standard_err, fmt, args);
    formac(zs_standard_err, "\n");
}

void vnote(const char* fmt, ZSFmtArgs args) {
    report_context_show();
    vreport(fmt, current_line, nullptr, args);
}

void vwarning_note(const char* fmt, ZSFmtArgs args) {
    report_context_show();
    vreport(fmt, current_line, "warning: ", args);
}

static void write_at(ZSObject* node, const char* prefix, const char* fmt, ZSFmtArgs args) {
    report_context_show();
    ZSObject* file = nullptr;
    int line = 0;
    // VNKNode is not derived from ZSObject, so this casts across the object's bases at run time; a
    // null node simply fails the cast.
    if (VNKNode* n = dynamic_cast<VNKNode*>(node)) {
        file = n->filename();
        line = n->line();
    }
    formac(zs_standard_err, "%@:%d: %s", file, line, prefix);
    vformac(zs_standard_err, fmt, args);
    formac(zs_standard_err, "\n");
}

void vnote_at(ZSObject* node, const char* fmt, ZSFmtArgs args) { write_at(node, "", fmt, args); }

void vwarning_note_at(ZSObject* node, const char* fmt, ZSFmtArgs args) {
    write_at(node, "warning: ", fmt, args);
}

// The "internal error" line comes before the context check, so a context
// not shown yet falls between it and the message.
void vinternal_error(const char* fmt, ZSFmtArgs args) {
    report("internal error", current_line, nullptr);
    ++error_count;
    vnote(fmt, args);
}

// The error count is left alone: the caller's status alone decides how the process ends.
void vfatal(int status, const char* fmt, ZSFmtArgs args) {
    vnote(fmt, args);
    zs_exit(status);
}

void vnk_consistency_failure(const char* source, int line) {
    if (const char* slash = strrchr(source, '/')) source = slash + 1;
    if (zs_standard_err) {
        formac(zs_standard_err, "%s:%d: abort (%@:%d)\n", source, line, current_file_name,
               current_line);
        // abort need not flush buffered output, so both the stream object and stderr are emptied
        // first.
        if (ZSOutputStream* err = zs_output_stream(zs_standard_err)) err->flushOutput();
    }
    fflush(stderr);
    abort();
}

void report_context_push(ZSObject* context) {
    if (!report_contexts) {
        report_contexts = ZSVector::vector();
        report_contexts->gcLock();
    }
    report_contexts->addElement(context);
}

void report_context_pop() {
    if (!report_contexts || report_contexts->length() == 0) {
        error("interal error: report context underflow");
        return;
    }
    report_contexts->removeElementsFromIndex(report_contexts->length() - 1, 1);
}

// The context last written stays reachable after it was popped: the next
// context is compared by identity, and a collected one's slot could be
// reused by a new context that would then not be shown.
static ZSVector* shown_holder = nullptr;

static void keep_shown(ZSObject* context) {
    if (!shown_holder) {
        shown_holder = ZSVector::vector();
        shown_holder->gcLock();
        // Creates slot 0, which the replacement below and the reset overwrite; the holder never
        // grows beyond it.
        shown_holder->addElement(nullptr);
    }
    shown_holder->_replaceElementAtIndex(0, context);
}

// Makes nothing: a first run allocates only what it uses.
void report_context_reset() {
    if (report_contexts) report_contexts->removeElementsFromIndex(0, report_contexts->length());
    report_context_shown = nullptr;
    if (shown_holder) shown_holder->_replaceElementAtIndex(0, nullptr);
}

// Contexts print lazily, when a message needs them. With A open, a message prints A; after pushing
// B the next prints B; after popping B the next prints A again. With none open, nothing is printed
// but the shown context is cleared, so re-entering A prints it anew.
void report_context_show() {
    ZSObject* innermost = nullptr;
    if (report_contexts && report_contexts->length() > 0)
        innermost = report_contexts->_elementAtIndex(report_contexts->length() - 1);
    if (innermost == report_context_shown) return;
    report_context_shown = innermost;
    keep_shown(innermost);
    // Goes straight to the core writer, since vnote would call back into this function.
    if (innermost) report("%@:", 0, nullptr, innermost);
}

static const char* plural(int n) { return n == 1 ? "" : "s"; }

void vnk_write_file_statistics(ZSObject* filename, int lines, int errors, int warnings) {
    formac(zs_standard_err, "%@: %d line%s, %d error%s, %d warning%s\n", filename, lines,
           plural(lines), errors, plural(errors), warnings, plural(warnings));
}

// The initializers save the outer state before the body overwrites it. Both names stay protected
// until the destructor body has restored the outer one.
VNKFileReading::VNKFileReading(ZSObject* filename)
    : names_{current_file_name, filename}, saved_line_(current_line), saved_errors_(error_count),
      saved_warnings_(warning_count), frame_(names_, 2) {
    current_file_name = filename;
    current_line = 1;
    error_count = 0;
    warning_count = 0;
}

VNKFileReading::~VNKFileReading() {
    // Unwinding from an exception suppresses the statistics line, but the figures below still
    // reach the totals.
    if (verbosity > 1 && !std::uncaught_exceptions())
        vnk_write_file_statistics(current_file_name, current_line, error_count, warning_count);
    total_errors += error_count;
    total_warnings += warning_count;
    total_lines += current_line;
    error_count = saved_errors_;
    warning_count = saved_warnings_;
    current_line = saved_line_;
    current_file_name = names_[0];
}

void vnk_write_totals(bool linePlural) {
    if (verbosity < 1) return;
    if (linePlural)
        formac(zs_standard_err, "total %d line%s, %d error%s, %d warning%s\n", total_lines,
               plural(total_lines), total_errors, plural(total_errors), total_warnings,
               plural(total_warnings));
    else
        formac(zs_standard_err, "total %d lines, %d error%s, %d warning%s\n", total_lines,
               total_errors, plural(total_errors), total_warnings, plural(total_warnings));
}

// Adds the errors counted outside finished readings, which the totals lack: 2 there and 0 in the
// totals still give 1.
int vnk_exit_status() { return error_count + total_errors != 0 ? 1 : 0; }

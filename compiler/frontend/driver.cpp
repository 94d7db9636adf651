// The compiler's driver: the command line, start-up, the loading of the
// unit, the declaration pass, the two outputs and the exit status.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "compiler/frontend/frontend.h"
#include "compiler/tree/conditions.h"
#include "compiler/tree/context.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/statements.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKEntity.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

#ifndef KELC_BUILD_HOST
#define KELC_BUILD_HOST "localhost"
#endif

int single_unit_option = 0;
ZSString* unit_name_option = nullptr;
int gc_inhibited = 1;
int no_empty_warning = 0;
int no_redeclare_warning = 1;
int no_comment_warning = 0;
int precious_outputs = 0;
ZSString* input_base_name = nullptr;
ZSSet* info_extensions = nullptr;
ZSDictionary* string_literal_table = nullptr;
int string_literal_counter = 0;
int last_comment_line = 0;
KLCParse* current_parse = nullptr;

const char* const kelc_release = "0.1";
const char* const kelc_version = "\"0.1\"";
const char* const kelc_long_version = "\"0.1\" (" __DATE__ " " __TIME__ " " KELC_BUILD_HOST ")";

namespace {

// The program's end before the outputs exist: usage and version.
struct ExitRequest {
    int status;
};

void (*previous_roots)() = nullptr;

// Objects that only a waiting parser holds: its value stack, its
// look-ahead and what its actions keep between reductions.
void mark_parse_roots() {
    for (KLCParse* p = current_parse; p; p = p->outer) {
        if (p->value_bottom && p->value_top)
            for (ZSObject** v = *p->value_bottom; v <= *p->value_top; ++v)
                if (*v) (*v)->gcMark();
        if (p->lookahead && *p->lookahead) (*p->lookahead)->gcMark();
        if (p->local_type) p->local_type->gcMark();
    }
    if (previous_roots) previous_roots();
}

template <class T> T* locked(T* o) {
    if (o) o->gcLock();
    return o;
}

const char usage_format[] =
    "kelc (%@), version %s\n"
    "usage: %@ options input [ output [ info ] ]\n"
    "options:\n"
    " -dgc <n>\tif n < 0, inhibit garbage collection\n"
    "\t\tif n >= 0, set gc debugging to N\n"
    " -h -?\t\tprint help on stdout and exit\n"
    " -v\t\tincrease verbosity\n"
    " --version\tprint version on stdout and exit\n"
    " -u <unit>\tname the UNIT to use (mandatory)\n"
    " -1             generate code for single-unit resolution\n"
    " -f\t\tmodify behaviour.  Flags currently implemented are:\n"
    "\t\t-flookup-direct, -flookup-lookup, -flookup-send\n"
    "\t\t-fatomic-gc -fincremental-gc\n"
    "\t\t-freadable-c -ftrace-identifiers\n"
    "                -fno-checks -fno-post-checks -fno-pre-checks\n"
    "                -fcheck-extension-address\n"
    " -I <path>\tadd elements from the colon separated PATH to the load path\n"
    " -precious\tdon't unlink output files in case of errors\n"
    " -Wno-empty\tdo not warn about empty expression\n"
    " -Wno-comment   do not warn about double-slash comments\n"
    " -Wno-redeclare\t... about unqualified redeclaration of undeferred method\n";

[[noreturn]] void compiler_usage(int status) {
    ZSObject* out = status == 0 ? zs_standard_out : zs_standard_err;
    formac(out, usage_format, program_name, kelc_long_version, program_name);
    fflush(status == 0 ? stdout : stderr);
    throw ExitRequest{status};
}

struct Flag {
    const char* name;
    int* setting;
    int value;
};

const Flag warning_flags[] = {
    {"-Wno-empty", &no_empty_warning, 1},         {"-Wempty", &no_empty_warning, 0},
    {"-Wno-comment", &no_comment_warning, 1},     {"-Wcomment", &no_comment_warning, 0},
    {"-Wno-redeclare", &no_redeclare_warning, 1}, {"-Wredeclare", &no_redeclare_warning, 0},
};

const Flag code_flags[] = {
    {"-flookup-direct", &lookup_mode, KLC_LOOKUP_DIRECT},
    {"-flookup-lookup", &lookup_mode, KLC_LOOKUP_LOOKUP},
    {"-flookup-send", &lookup_mode, KLC_LOOKUP_SEND},
    {"-fsuper-direct", &super_lookup_mode, 1},
    {"-fsuper-lookup", &super_lookup_mode, 2},
    {"-fatomic-gc", &atomic_gc, 1},
    {"-fincremental-gc", &atomic_gc, 0},
    {"-freadable-c", &readable_c, 1},
    {"-ftrace-identifiers", &trace_identifiers, 1},
    {"-fpre-checks", &precondition_checks, 1},
    {"-fno-pre-checks", &precondition_checks, 0},
    {"-fpost-checks", &postcondition_checks, 1},
    {"-fno-post-checks", &postcondition_checks, 0},
    {"-fcheck-extension-address", &check_extension_address, 1},
};

template <size_t N> bool apply_flag(const Flag (&flags)[N], const char* arg) {
    for (const Flag& f : flags)
        if (strcmp(arg, f.name) == 0) {
            *f.setting = f.value;
            return true;
        }
    return false;
}

// Scans the options; answers the three file names (null when absent).
void scan_options(int argc, char** argv, const char* files[3]) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            int slot = 0;
            while (slot < 3 && files[slot])
                ++slot;
            if (slot == 3)
                error("%s: filename arguments already specified", arg);
            else
                files[slot] = arg;
            continue;
        }
        bool ok = false;
        switch (arg[1]) {
        case '-':
            if (strcmp(arg, "--version") == 0) {
                if (verbosity)
                    formac(zs_standard_out, "kalc, version %s\n", kelc_long_version);
                else
                    formac(zs_standard_out, "%s\n", kelc_version);
                fflush(stdout);
                throw ExitRequest{0};
            }
            ok = true;
            break;
        case '1':
            ok = strcmp(arg, "-1") == 0;
            if (ok) single_unit_option = 1;
            break;
        case 'h':
        case '?':
            compiler_usage(0);
        case 'I':
            ok = true;
            if (const char* path = vnk_option_argument(&i, 2, argv, argc)) {
                ZSLocal<ZSVector> dirs(ZSVector::vector());
                const char* start = path;
                for (const char* p = path;; ++p)
                    if (*p == ':' || *p == 0) {
                        dirs->addElement(ZSString::stringWithCString(start, int(p - start)));
                        if (!*p) break;
                        start = p + 1;
                    }
                vnk_extend_load_path(dirs.get());
            }
            break;
        case 'W':
            ok = apply_flag(warning_flags, arg);
            break;
        case 'd':
            if (strncmp(arg, "-dgc", 4) == 0) {
                ok = true;
                if (const char* n = vnk_option_argument(&i, 4, argv, argc)) {
                    int level = atoi(n);
                    if (level < 0) {
                        gc_inhibited = 1;
                    } else {
                        gc_inhibited = 0;
                        zsgc_hooks.debug_level = level;
                    }
                }
            }
            break;
        case 'f':
            ok = apply_flag(code_flags, arg);
            if (strcmp(arg, "-fchecks") == 0 || strcmp(arg, "-fno-checks") == 0) {
                precondition_checks = postcondition_checks = arg[2] == 'c';
                ok = true;
            }
            break;
        case 'p':
            ok = strcmp(arg, "-precious") == 0;
            if (ok) precious_outputs = 1;
            break;
        case 'u':
            ok = true;
            if (const char* name = vnk_option_argument(&i, 2, argv, argc)) {
                if (unit_name_option) unit_name_option->gcUnlock();
                unit_name_option = locked(ZSString::stringWithCString(name));
            }
            break;
        case 'v':
            ok = strcmp(arg, "-v") == 0;
            if (ok) ++verbosity;
            break;
        }
        if (!ok) error("bad option: %s", arg);
    }
}

int errors() { return error_count + total_errors; }

// Closes an output, kept under its name when keep is true; a failed write or
// close is an error.
void close_output(ZSFILEStream* stream, ZSString* name, bool keep) {
    if (!stream || !stream->f) return;
    if (!vnk_close_output_file(stream, keep)) error("%@: %s", name, strerror(errno ? errno : EIO));
}

// The declaration pass: the classes with an extension in the input, then
// the input's own interface; then what it had to postpone.
void declaration_pass(VNKFile* file) {
    ZSVector* items = file->items();
    for (int i = 0; items && i < items->length(); ++i) {
        VNKMeta* meta = static_cast<VNKExtension*>(items->_elementAtIndex(i))->meta();
        load_meta_fully(meta->classp() ? meta->instance() : meta);
    }
    if (!file->loadedInterface()) load_file(file, true, true);
    if (errors()) return;
    if ((postponed_state_supers && postponed_state_supers->length()) ||
        (postponed_behaviour_supers && postponed_behaviour_supers->length())) {
        retry_postponed_supers(true);
        if ((postponed_state_supers && postponed_state_supers->length()) ||
            (postponed_behaviour_supers && postponed_behaviour_supers->length()))
            internal_error("postponed supers: %# %#", postponed_state_supers,
                           postponed_behaviour_supers);
    }
    if (postponed_aliases) {
        // A redeclaration whose variable is still unknown names no variable
        // of its class or its supers: the user's error, at the redeclaration.
        retry_postponed_aliases(false);
        for (ZSCons* c = postponed_aliases; c; c = zs_cast<ZSCons>(c->cdr.get())) {
            KLCAliasAlias* alias = static_cast<KLCAliasAlias*>(c->car.get());
            error_at(alias, "no variable `%@' to redeclare", alias->name());
        }
        postponed_aliases = nullptr;
    }
    KLCMeta::resolveIdentifiers();
    if (unresolved_identifier_count) {
        if (traced_identifiers)
            error("unresolved identifiers: %@", traced_identifiers);
        else
            error("use -ftrace-identifiers for useful information");
        internal_error("not all identifiers resolved (%d remaining)", unresolved_identifier_count);
    }
}

// Opens both outputs, compiles the implementation, writes the info file
// and closes both; answers false when the outputs could not be opened.
bool compile_file(VNKFile* file, ZSString* cName, ZSString* infoName) {
    // Nothing is removed when either output would overwrite an input: the
    // files read so far, and the source and interface file to be read.
    vnk_note_input_name(file->implementationFilename());
    vnk_note_input_name(file->interfaceFilename());
    for (ZSString* name : {cName, infoName})
        if (vnk_is_input_file(name)) {
            error("%@: refusing to overwrite an input file", name);
            return false;
        }
    ZSFILEStream* cStream = vnk_open_output_file(cName);
    if (!cStream) return false;
    ZSFILEStream* infoStream = vnk_open_output_file(infoName);
    if (!infoStream) {
        close_output(cStream, cName, false);
        return false;
    }
    c_output = cStream;
    load_file(file, false, true);
    if (!errors()) write_info_file(infoStream);
    c_output = nullptr;
    // A failed run keeps its outputs only when asked to; a failed write of
    // the C output also drops the info file.
    close_output(cStream, cName, !errors() || precious_outputs);
    close_output(infoStream, infoName, !errors() || precious_outputs);
    return true;
}

void remove_output(ZSString* name) {
    if (!vnk_remove_output_file(name)) error("%@: %s", name, strerror(errno));
}

int run(int argc, char** argv) {
    init_classes(argc, argv);
    const char* files[3] = {nullptr, nullptr, nullptr};
    scan_options(argc, argv, files);
    if (!files[0]) compiler_usage(1);
    if (lookup_mode == 0) lookup_mode = KLC_LOOKUP_LOOKUP;
    if (super_lookup_mode == 0) super_lookup_mode = 2;
    if (!errors() && !unit_name_option) error("missing unit name");
    if (errors()) return 1;
    {
        ZSLocal<ZSVector> kal(ZSVector::vectorWithElements({ZSString::stringWithCString("/kal")}));
        vnk_extend_load_path(kal.get());
    }
    klc_init_builtins();
    // One compilation uses few of its unit's classes: the others wait.
    vnk_lazy_classes = true;
    VNKUnit* unit = vnk_load_unit(unit_name_option);
    if (!unit) return 1;
    if (single_unit_option) single_unit = unit;
    if (!errors()) {
        ZSString* input = ZSString::stringWithCString(files[0]);
        VNKFile* file = unit->fileNamed(input);
        if (!file) {
            error("unit `%@' has no file `%@'", unit->vnkName()->internal(), input);
            return vnk_exit_status();
        }
        const char* slash = strrchr(files[0], '/');
        // A later run in the same process (a test, the fuzz target) replaces
        // the names, so the earlier ones are let go.
        if (input_base_name) input_base_name->gcUnlock();
        input_base_name =
            locked(vnk_strip_extension(ZSString::stringWithCString(slash ? slash + 1 : files[0])));
        ZSLocal<ZSString> cName(files[1] ? ZSString::stringWithCString(files[1])
                                         : vnk_format("%@.c", input_base_name));
        ZSLocal<ZSString> infoName(files[2] ? ZSString::stringWithCString(files[2])
                                            : vnk_format("%@.%@", input_base_name, "i"_zs));
        declaration_pass(file);
        bool opened = false;
        if (!errors()) {
            opened = compile_file(file, cName, infoName);
            if (!opened && errors()) return 1;
        }
        if (errors() && !precious_outputs) {
            remove_output(cName);
            remove_output(infoName);
        }
        vnk_write_totals(false);
    }
    return vnk_exit_status();
}

} // namespace

// Start-up before the options: the companions and roots of the tree and of
// the parser, the libraries, the registries of the run. A second start-up in
// the same process (a test, the fuzz target) chains no roots and locks no
// lasting name again; what the previous run registered or left open (its
// catch argument types, the variables whose address it took, its report
// contexts) is dropped, and labels are numbered from 0 again.
void init_classes(int argc, char** argv) {
    static bool chained = false;
    if (!chained) {
        chained = true;
        klc_install_hooks();
        previous_roots = zsgc_hooks.roots;
        zsgc_hooks.roots = &mark_parse_roots;
    }
    vnk_init(argc, argv);
    vnk_forget(info_extensions);
    vnk_forget(string_literal_table);
    info_extensions = locked(ZSSet::set());
    string_literal_table = locked(ZSDictionary::dictionary());
    klc_reset_conditions();
    klc_forget_address_taken();
    label_counter = 0;
    report_context_reset();
    if (!string_constant_table) string_constant_table = locked(ZSDictionary::dictionary());
    if (!identifier_set) identifier_set = locked(ZSSet::set());
    if (!colon_identifier) colon_identifier = locked(unique_identifier(":"));
}

int compiler_main(int argc, char** argv) {
    int status;
    try {
        status = run(argc, argv);
    } catch (const ExitRequest& request) {
        status = request.status;
    }
    fflush(stdout);
    fflush(stderr);
    return status;
}

// The resolver's run: options, units and info files, then the definition
// header and C file of the unit in the chosen mode.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSError.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "resolver/resolver.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

// Carries a run from the command line to the exit status: options fill a Run record, resolve loads
// units and info files, and the writers then produce a header and, unless it is turned off, a C
// file. The global modes below choose between a whole program, a module to be loaded into an app
// unit, and a single unit that registers itself. While loading, resolve takes snapshots and counts
// in the Run record, and the writers use them to leave out what the app defines or what other
// units add later. The header is written first, since it fixes how many selectors the C file may
// refer to. Errors are counted along the way, and an error counted by the end removes the outputs.
#define ZV_VERSION "\"0.1\""
static const char* const version_text = ZV_VERSION;
static const char* const long_version_text = ZV_VERSION " (" __DATE__ " " __TIME__ ")";

// The options set this first, but resolve forces it back to true for -1 and for -y, whatever
// -static said.
bool dynamic_resolution = true;
bool single_unit_mode = false;
bool single_unit_is_base = false;
int verbose_deferred = 0;
int verbose_deferred_instances = 0;
int verbose_non_deferred_instances = 0;
// With -y this is the unit to load into; otherwise resolve sets it to the resolved unit under
// dynamic resolution and leaves it null under static resolution. Later code tells a loadable
// module from a main program by comparing the two units.
VNKUnit* app_unit = nullptr;
VNKUnit* resolved_unit = nullptr;
ZSSet* app_units = nullptr;
// Maps a dynamic selector, the key, to its base selector, the value.
ZSDictionary* dynamic_selector_map = nullptr;
VRZSelector* load_selector = nullptr;
ZSVector* load_imps = nullptr;
VNKInstance* byte_string_instance = nullptr;

namespace {

// Holds the option values together with marks taken while units load. A mark of -1 means no limit,
// so the writers then use the whole list.
struct Run {
    bool no_c_file = false;
    ZSString* unit_name = nullptr;
    ZSString* app_name = nullptr;
    // Names given with -x, used only when the registration function of a single unit is written.
    ZSVector* extra_units = nullptr;
    // This set and the next stay null without -y. They record what the app already defines, so
    // that the C file does not define it a second time.
    ZSSet* app_argument_types = nullptr;
    ZSSet* app_selectors = nullptr;
    // The units whose info files are read and whose unit records are written.
    ZSVector* resolved_units = nullptr;
    // With -1: the string constants of the unit's own info files.
    int own_strings = -1;
    // The selectors declared in the header; the info files of other units
    // that -1 reads for their structures later add selectors and load
    // methods that this unit's definitions do not hold.
    int declared_selectors = 0;
    // Plays the same part for load methods as own_strings does for strings.
    int own_load_imps = -1;
};

ZSString* S(const char* s) { return ZSString::stringWithCString(s); }

[[noreturn]] void resolver_usage(int status, const char* bad) {
    // Only help that was asked for goes to standard output; a usage text caused by a bad argument
    // goes to standard error.
    if (bad) formac(zs_standard_err, "%@: bad option/argument: %s\n", program_name, bad);
    ZSObject* stream = status == 0 && !bad ? zs_standard_out : zs_standard_err;
    formac(stream,
           "zv (%@), version %s\nusage: %@ [options] [unit]\noptions:\n --version\tprint version "
           "on stdout and exit\n -I dir\t\tadd <dir> to the directories in which to find "
           "depended units\n -u unit\tname the unit to be resolved\n\n -1\t\tcreate single-unit "
           "definition file\n -x unit\tin addition to what the unit file says, require the "
           "<unit>\n -n\t\tdo not create definition file\n -y unit\tcreate def for dynamic "
           "loading into <unit>\n -static\tcreate def for static resolution\n -Y\t\tcreate def "
           "for dynamic resolution (default)\n\n -v\t\t\t\tincrease verbosity\n -v-deferred\t\t\t"
           "report deferred selectors of each object\n -v-deferred-instances\t\tlist deferred "
           "instances\n -v-non-deferred-instances\tlist non-deferred instances\n",
           program_name, long_version_text, program_name);
    fflush(nullptr);
    zs_exit(status);
}

} // namespace

// Fills the two globals that vrz_reset_model clears, so it has to run again after a reset. Without
// a base unit byte_string_instance simply stays null; a base unit that lacks the instance is an
// error.
void init_base_unit_types() {
    VNKSelector* load = VNKSelector::selectorWithName(S("v_load_r"), S("r"), S(""));
    load_selector = load->semanticsAs<VRZSelector>();
    vnk_init_base_unit();
    if (vnk_base_unit) byte_string_instance = vnk_base_unit->instanceNamed(S("ByteString"));
    if (vnk_base_unit && !byte_string_instance)
        ::error("Can't find instance %@.%@", vnk_base_unit->vnkName()->internal(), S("ByteString"));
}

// The selector map is unlocked and replaced by a new locked one, while load_imps is emptied in
// place and keeps its lock. Both must exist already, so resolver_start has to have run.
void vrz_reset_model() {
    vnk_reset_model();
    vrz_forget_registries();
    dynamic_selector_map->gcUnlock();
    dynamic_selector_map = ZSDictionary::dictionary();
    dynamic_selector_map->gcLock();
    load_imps->removeElementsFromIndex(0, load_imps->length());
    load_selector = nullptr;
    byte_string_instance = nullptr;
}

// Has to run before options are parsed or units are loaded, because it creates the shared map and
// vector and interns the keywords that type lookups compare against.
void resolver_start(int argc, char** argv) {
    vrz_install_semantics();
    vnk_init(argc, argv);
    dynamic_selector_map = ZSDictionary::dictionary();
    dynamic_selector_map->gcLock();
    load_imps = ZSVector::vector();
    load_imps->gcLock();
    vrz_intern_keywords();
}

namespace {

void parse_options(Run& run, int argc, char** argv) {
    run.extra_units = ZSVector::vector();
    run.extra_units->gcLock();
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            // A plain argument is refused once a name is set, whether by -u or by another plain
            // argument; -u itself replaces an earlier name.
            if (run.unit_name) resolver_usage(1, arg);
            run.unit_name = S(arg);
            continue;
        }
        // Long options are recognised before the one-dash forms, and those other than --version
        // are passed over here without a usage error.
        if (!strncmp(arg, "--", 2)) {
            if (!strcmp(arg, "--version")) {
                // Arguments take effect from left to right, so -v has to stand before --version to
                // get the long text with the build date.
                if (verbosity)
                    formac(zs_standard_out, "zv, version %s\n", long_version_text);
                else
                    formac(zs_standard_out, "%s\n", version_text);
                fflush(nullptr);
                zs_exit(0);
            }
        } else if (!strncmp(arg, "-1", 2)) {
            single_unit_mode = true;
        } else if (!strncmp(arg, "-h", 2) || !strncmp(arg, "-?", 2)) {
            resolver_usage(0, nullptr);
        } else if (arg[1] == 'I') {
            // The index is passed by address so that the helper can step past a value given as a
            // separate argument. The same holds for -u, -x and -y.
            if (const char* dirs = vnk_option_argument(&i, 2, argv, argc)) {
                ZSVector* list = ZSVector::vector();
                // Splits at colons and keeps empty pieces: a:b gives two directories, and a::b
                // gives a, an empty string and b.
                for (const char *s = dirs, *colon;; s = colon + 1) {
                    colon = strchr(s, ':');
                    list->addElement(
                        ZSString::stringWithCString(s, colon ? int(colon - s) : int(strlen(s))));
                    if (!colon) break;
                }
                vnk_extend_load_path(list);
            }
        } else if (arg[1] == 'u') {
            if (const char* u = vnk_option_argument(&i, 2, argv, argc)) run.unit_name = S(u);
        } else if (arg[1] == 'x') {
            if (const char* x = vnk_option_argument(&i, 2, argv, argc))
                run.extra_units->addElement(S(x));
        } else if (arg[1] == 'y') {
            if (run.app_name) resolver_usage(1, arg);
            if (const char* y = vnk_option_argument(&i, 2, argv, argc)) {
                run.app_name = S(y);
                run.app_name->gcLock();
            }
        } else if (!strcmp(arg, "-n")) {
            run.no_c_file = true;
        } else if (!strcmp(arg, "-static")) {
            dynamic_resolution = false;
        } else if (!strcmp(arg, "-Y")) {
            dynamic_resolution = true;
        } else if (!strcmp(arg, "-v")) {
            ++verbosity;
        } else if (!strcmp(arg, "-v-deferred")) {
            ++verbose_deferred;
        } else if (!strcmp(arg, "-v-deferred-instances")) {
            ++verbose_deferred_instances;
        } else if (!strcmp(arg, "-v-non-deferred-instances")) {
            ++verbose_non_deferred_instances;
        } else {
            resolver_usage(1, arg);
        }
    }
    // Locked only after the loop, because a later -u may still replace the name.
    if (run.unit_name) run.unit_name->gcLock();
}

// error_count holds what has not yet been added to total_errors, so both have to be looked at.
bool errors_reported() { return error_count + total_errors > 0; }

// These two units get neither info files nor a unit record from resolve.
bool builtin(VNKUnit* unit) { return unit == vnk_builtin_unit || unit == vnk_missing_unit; }

// The copy stays as it is when the registry behind the enumerator grows, which is what makes it
// usable as a snapshot of the app.
ZSSet* set_of(ZSEnumerator* e) {
    ZSSet* set = ZSSet::set();
    for (ZSObject* o; zs_next(e, o);)
        set->addElement(o);
    set->gcLock();
    return set;
}

// --- The definition files ---------------------------------------------------------

ZSString* banner() {
    time_t now = time(nullptr);
    char date[64];
    snprintf(date, sizeof date, "%s", ctime(&now));
    // ctime ends its text with a newline, which would split the banner line; cutting there also
    // copes with a text that has none.
    date[strcspn(date, "\n")] = 0;
    return vnk_format("/* Generated by zv (%@), on %s\n   version %s.  */\n", program_name, date,
                      long_version_text);
}

// The callback is a plain function pointer, so the lambdas handed in cannot capture and must get
// the stream as an argument.
void for_metas(void (*f)(VRZMeta*, ZSObject*), ZSObject* stream) {
    ZSVector* metas = vnk_all_metas();
    for (int i = 0; i < metas->length(); ++i)
        f(rz(static_cast<VNKMeta*>(metas->_elementAtIndex(i))), stream);
}

// Leaves the include guard open; resolve prints the closing #endif after the declarations.
void write_header(Run& run, ZSObject* h) {
    ZSString* cname = vnk_c_identifier(run.unit_name);
    formac(h, "%@#ifndef __include_%@_resolved\n", banner(), cname);
    formac(h, "#define __include_%@_resolved\n", cname);
    // This comes before the includes of the used units' headers. Each of those defines
    // CURRENT_UNIT only if it is unset, so the header included first by a C file decides the
    // value.
    if (single_unit_mode)
        formac(h, "#ifndef CURRENT_UNIT\n#define CURRENT_UNIT %@\n#endif\n", cname);
    formac(h, "#include <kal/pym.h>\n");
    if (single_unit_mode)
        if (ZSVector* used = resolved_unit->unitsUsed())
            for (int i = 0; i < used->length(); ++i) {
                ZSString* name = static_cast<VNKUnit*>(used->_elementAtIndex(i))->outputName();
                formac(h, "#include <%@/%@-r.h>\n", name, name);
            }
}

// The header declares everything registered, including what the app defines, because the C file
// may refer to it. Definitions go only to the C file and skip the app's sets; a null c means
// declarations alone.
void write_selector_declarations(Run& run, ZSObject* h, ZSObject* c) {
    ZSEnumerator* types = VNKSelArgTypes::argumentTypes();
    for (ZSObject* o; zs_next(types, o);) {
        VNKSelArgTypes* t = static_cast<VNKSelArgTypes*>(o);
        compile_arg_types_declaration(t, h);
        if (c && !(run.app_argument_types && run.app_argument_types->memq(t)))
            compile_arg_types_definition(t, c);
    }
    ZSVector* selectors = VRZSelector::selectors();
    // The selector list may still grow while the C file is written. The selector table and the
    // dynamic map both stop at this count, so they name only selectors declared here.
    run.declared_selectors = selectors->length();
    for (int i = 0; i < selectors->length(); ++i) {
        VRZSelector* s = static_cast<VRZSelector*>(selectors->_elementAtIndex(i));
        s->compileDeclaration(h);
        if (c && !(run.app_selectors && run.app_selectors->memq(s))) s->compileDefinition(c);
    }
}

void write_meta_declarations(ZSObject* h) {
    // References to all local metas are declared in a first pass, so the full declarations of the
    // second pass can mention one another in any order.
    for_metas(
        [](VRZMeta* m, ZSObject* s) {
            if (m->foreign())
                m->dontCompileReferenceDeclaration();
            else
                m->compileReferenceDeclaration(s);
        },
        h);
    for_metas(
        [](VRZMeta* m, ZSObject* s) {
            if (!m->foreign()) m->compileDeclaration(s);
        },
        h);
}

// Compares by identity, not by text, and gives -1 for a constant that is not in the list.
int index_in_all_strings(VRZStringCST* s) {
    ZSVector* all = VRZStringCST::allStrings();
    return all->_indexOfElementIdenticalTo(s);
}

void write_strings(Run& run, ZSObject* c) {
    ZSEnumerator* objects = VRZStringCST::strings();
    for (ZSObject* o; zs_next(objects, o);) {
        VRZStringCST* s = static_cast<VRZStringCST*>(o);
        // With own_strings at 3, the constants at positions 0 to 2 are written, and those from 3
        // on, which came with info files read later, are left out.
        if (run.own_strings < 0 || index_in_all_strings(s) < run.own_strings)
            s->compileDefinition(c);
    }
    // The reference pointers follow in a second loop because they take the addresses of the
    // objects defined above.
    ZSVector* all = VRZStringCST::allStrings();
    int n = run.own_strings < 0 ? all->length() : run.own_strings;
    for (int i = 0; i < n; ++i)
        static_cast<VRZStringCST*>(all->_elementAtIndex(i))->compileReference(c);
}

// The pairs of the dynamic-selector map among the first selectors.
int num_dynamic_selectors(int selectors) {
    int n = 0;
    ZSEnumerator* keys = dynamic_selector_map->keyEnumerator();
    for (ZSObject* k; zs_next(keys, k);) {
        VRZSelector* base = static_cast<VRZSelector*>(dynamic_selector_map->objectForKey(k));
        // Both selectors must lie below the limit, since an entry takes the address of both: with
        // a limit of 10, a pair with identities 12 and 4 is dropped.
        if (static_cast<VRZSelector*>(k)->identity() < selectors && base->identity() < selectors)
            ++n;
    }
    return n;
}

void write_dynamic_selectors(ZSObject* c, int selectors) {
    int n = num_dynamic_selectors(selectors);
    // Without pairs no array is printed. write_module asks for the same count and then writes 0, 0
    // instead of the array's name.
    if (!n) return;
    formac(c, "\nstatic struct pymd_selector_map dynamic_selectors[] = {");
    ZSEnumerator* keys = dynamic_selector_map->keyEnumerator();
    for (ZSObject* k; zs_next(keys, k);) {
        VRZSelector* dyn = static_cast<VRZSelector*>(k);
        VRZSelector* base = static_cast<VRZSelector*>(dynamic_selector_map->objectForKey(k));
        if (dyn->identity() < selectors && base->identity() < selectors)
            formac(c, "\n{&%@, &%@},", dyn->structure()->outputDefinitionName(),
                   base->structure()->outputDefinitionName());
    }
    formac(c, "\n};\n");
    // Under dynamic resolution the module record hands the array over. Static resolution also
    // needs a counted table of pointers into it, reached through a global.
    if (dynamic_resolution) return;
    formac(c, "static struct pym_dynamic_selectors dynamic_selectors_def = {{%d, 0}, {", n);
    for (int i = 0; i < n; ++i)
        formac(c, "\n&dynamic_selectors[%d],", i);
    formac(c,
           "}};\nstruct pym_dynamic_selectors *pym_dynamic_selectors = &dynamic_selectors_def;\n");
}

void print_instance_list(ZSCons* list) {
    for (ZSObject* l = list; l; l = static_cast<ZSCons*>(l)->cdr.get()) {
        VNKMeta* m = static_cast<VRZMeta*>(static_cast<ZSCons*>(l)->car.get())->structure();
        formac(zs_standard_err, " %@.%@", m->unit()->vnkName()->internal(),
               m->vnkName()->internal());
    }
}

void write_static_data(ZSObject* c) {
    int selectors = VRZSelector::numSelectors();
    formac(c, "\nint pym_thread_local_size = %d;", thread_local_size);
    // Slot offsets are aligned only relative to the start of this block, so the block itself needs
    // an alignment at least as large as the largest slot's.
    formac(c, "\nstatic char pym_thread_data[%d] __attribute__ ((aligned (16)));",
           thread_local_size);
    formac(c, "\nchar *pym_start_thread_data = &pym_thread_data[0];");
    // Rounds up to whole buckets of 16 selectors: 100 selectors give (100 + 15) / 16 = 7. The next
    // line prints the resolver's own count of buckets, which is a separate number.
    formac(c, "\nint num_buckets = %d;", (selectors + 15) / 16);
    formac(c, "\nint pym_num_buckets = %d;", bucket_count);
    ZSVector* classes = vnk_all_classes();
    formac(c, "\nstruct pym_metas pym_metas_def = {{%d, 0}, {", classes->length());
    for (int i = 0; i < classes->length(); ++i)
        formac(c, "\n(void *) &%@,",
               static_cast<VNKMeta*>(classes->_elementAtIndex(i))->definitionName());
    formac(c, "\n}};\n");
    formac(c, "struct pym_metas *pym_metas = &pym_metas_def;\n");
}

void write_statistics() {
    if (verbosity < 1) return;
    // A class has two metas, its instance side and its class side, hence the half here and the
    // factor 2 below.
    double c = vnk_all_metas()->length() / 2;
    double s = VRZSelector::numSelectors();
    double b = bucket_count;
    // The size of full tables with one entry per meta and selector. For 10 classes, 32 selectors
    // and 8 buckets it is 640. The buckets take 128 entries, a saving of 80 percent; adding 2
    // bucket pointers for each of the 20 metas makes 168, a saving of 73.75 percent.
    double full = 2 * c * s;
    formac(zs_standard_out, "%d classes, %d selectors, %d buckets, saving %2.1f%%/%2.1f%%\n",
           int(c), int(s), bucket_count, 100 - 100 * 16 * b / full,
           100 - 100 * (16 * b + 2 * c * std::ceil(s / 16)) / full);
}

// write_load_imps and write_module both take the number from here, so the array and its printed
// count agree.
int num_load_imps(Run& run) {
    return run.own_load_imps < 0 ? load_imps->length() : run.own_load_imps;
}

void write_load_imps(Run& run, ZSObject* c) {
    int n = num_load_imps(run);
    // The methods are declared ahead of the array, whose initialiser uses their names. In
    // single-unit mode the limit leaves out load methods that arrived with other units' info
    // files.
    for (int i = 0; i < n; ++i)
        static_cast<VRZMethod*>(load_imps->_elementAtIndex(i))->compileDeclaration(c);
    if (!n) return;
    formac(c, "\nstatic struct pymd_load_imp load_imps[] = {");
    for (int i = 0; i < n; ++i) {
        VRZMethod* m = static_cast<VRZMethod*>(load_imps->_elementAtIndex(i));
        formac(c, "%s{%@, (void *) &%@}", i ? ",\n" : "\n", m->methodName(),
               m->meta()->structure()->referenceName());
    }
    formac(c, "\n};\n");
}

void write_super_refs(ZSObject* c) {
    // The unit's own recorded super references are written first, because the array below takes
    // the address of each reference it lists.
    if (single_unit_mode)
        if (ZSDictionary* refs = single_unit->superReferences()) {
            ZSEnumerator* from = refs->keyEnumerator();
            for (ZSObject* f; zs_next(from, f);) {
                VNKMeta* meta = static_cast<VNKMeta*>(f);
                ZSEnumerator* to = static_cast<ZSSet*>(refs->objectForKey(f))->enumerator();
                for (ZSObject* t; zs_next(to, t);) {
                    write_super_reference(c, meta, static_cast<VNKMeta*>(t));
                }
            }
        }
    // write_module later prints the length of this same list as the size of the array, so nothing
    // may be added to the list between the two.
    int n = 0;
    for (ZSObject* l = super_reference_pairs; l; l = static_cast<ZSCons*>(l)->cdr.get(), ++n) {
        ZSCons* pair = static_cast<ZSCons*>(static_cast<ZSCons*>(l)->car.get());
        VNKMeta* meta = static_cast<VRZMeta*>(pair->car.get())->structure();
        VNKMeta* ref = static_cast<VRZMeta*>(pair->cdr.get())->structure();
        formac(c, "%s\n{(void *) &%@, (void *) &%@, (void *) &%@}",
               n ? "," : "\nstatic struct pymd_super super_refs[] = {",
               meta->outputSuperReference(ref), meta->metaReferenceName(),
               ref->metaReferenceName());
    }
    if (n) formac(c, "\n};\n");
}

// The meta of the one method of i_main_r, or null (reported when required).
VRZMeta* main_meta(VNKSelector* mainSelector) {
    // A single unit needs a main only if the selector exists at all. Otherwise one is required for
    // static resolution and for a dynamic program that is its own app; a module made with -y for
    // another app needs none.
    bool required = single_unit_mode ? mainSelector != nullptr
                                     : !dynamic_resolution || app_unit == resolved_unit;
    if (!required) return nullptr;
    // An unknown selector and a selector without methods are treated alike, as a missing main.
    ZSVector* methods =
        mainSelector ? mainSelector->semanticsAs<VRZSelector>()->methods() : nullptr;
    if (!methods || !methods->length()) {
        ::error("definition of main not found");
        return nullptr;
    }
    if (methods->length() > 1) {
        internal_error("ambiguous definition of main");
        return nullptr;
    }
    return static_cast<VRZMethod*>(methods->_elementAtIndex(0))->meta();
}

// Prints for each resolved unit its extension array, its array of metas and then the unit record
// that points to both. The table of all unit records comes last, since it takes their addresses.
void write_units(Run& run, ZSObject* c) {
    for (int u = 0; u < run.resolved_units->length(); ++u) {
        VNKUnit* unit = static_cast<VNKUnit*>(run.resolved_units->_elementAtIndex(u));
        ZSString* ext = unit->outputName();
        formac(c, "\nstatic struct pymd_extension *pymd_extensions_%@[] = {\n", ext);
        ZSCons* list = nullptr;
        // Both walks below share one new mark, so what was marked for an earlier unit does not
        // count as visited for this one.
        int generation = ++vnk_meta_mark;
        rz(vnk_any_instance)->compileExtensionList(c, &list, unit, generation);
        rz(vnk_any_class)->compileExtensionList(c, &list, unit, generation);
        formac(c, "};\n");
        // The list is filled by the two walks, so its length is known only now. With no extensions
        // the unit record gets 0, 0 and does not use the array printed above.
        int nExtensions = list ? list->length() : 0;
        int nInstances = 0;
        ZSEnumerator* instances = unit->instances();
        for (ZSObject* o; zs_next(instances, o);) {
            // The array is opened at the first instance, so a unit without instances prints none
            // and its record gets 0, 0.
            if (!nInstances) formac(c, "\nstatic struct pym_class *pymd_metas_%@[] = {", ext);
            formac(c, "%s(void *) &%@", nInstances++ ? ",\n" : "\n",
                   static_cast<VNKMeta*>(o)->metaDefinitionName());
        }
        if (nInstances) formac(c, "\n};\n");
        ZSString* name = unit->vnkName()->internal();
        formac(c, "\nstatic struct pymd_unit %@ = {\n{%#, %d},\n", unit->outputDefinitionName(),
               name, name->length());
        if (nExtensions)
            formac(c, "pymd_extensions_%@, %d,\n", ext, nExtensions);
        else
            formac(c, "0, 0,\n");
        if (nInstances)
            formac(c, "pymd_metas_%@, %d\n};\n", ext, nInstances);
        else
            formac(c, "0, 0\n};\n");
    }
    formac(c, "\nstatic struct pymd_unit *pymd_units[] = {");
    int n = 0;
    for (ZSObject* l = resolved_unit->orderedUnits(nullptr); l;
         l = static_cast<ZSCons*>(l)->cdr.get()) {
        VNKUnit* unit = static_cast<VNKUnit*>(static_cast<ZSCons*>(l)->car.get());
        // The ordered list also holds units that have no record here, such as built-in ones or
        // those of the app. write_module gives the length of resolved_units as the size of this
        // table, so each resolved unit has to occur in the ordered list exactly once.
        if (run.resolved_units->_indexOfElementIdenticalTo(unit) < 0) continue;
        formac(c, "%s&%@", n++ ? ",\n" : "\n", unit->outputDefinitionName());
    }
    formac(c, "\n};\n");
}

// The text printed before the first entry opens the array, so nothing is printed when no unit has
// posers. The returned count tells write_module whether the name exists.
int write_posers(Run& run, ZSObject* c) {
    int n = 0;
    for (int u = 0; u < run.resolved_units->length(); ++u) {
        VNKUnit* unit = static_cast<VNKUnit*>(run.resolved_units->_elementAtIndex(u));
        for (ZSObject* l = unit->posers(); l; l = static_cast<ZSCons*>(l)->cdr.get()) {
            ZSCons* pair = static_cast<ZSCons*>(static_cast<ZSCons*>(l)->car.get());
            formac(c, "%s{(void *) &%@, (void *) &%@}",
                   n++ ? "\n," : "\nstatic struct pymd_poser posers[] =\n{",
                   static_cast<VNKMeta*>(pair->car.get())->metaDefinitionName(),
                   static_cast<VNKMeta*>(pair->cdr.get())->metaDefinitionName());
        }
    }
    if (n) formac(c, "};");
    return n;
}

void write_module(Run& run, ZSObject* c, VNKSelector* mainSelector, VRZMeta* mainMeta, int posers) {
    // A single unit's record carries the unit's name, so the records of several units can be
    // linked into one program. The other modes use a fixed name that tells a loadable module from
    // a main program.
    if (single_unit_mode)
        formac(c, "\nstruct pymd_module %s_%@ = {\npymd_units", "pym_module_info",
               resolved_unit->outputName());
    else
        formac(c, "\nstruct pymd_module %s = {\npymd_units",
               app_unit && app_unit != resolved_unit ? "pym_module_info" : "pym_main_module_info");
    formac(c, ",\n%d,\n&selectors", run.resolved_units->length());
    // Has to use the same limit as write_dynamic_selectors, or the count would not match the
    // array. Like the pairs below, an absent table must print 0, 0 to keep the later fields in
    // place.
    int d = num_dynamic_selectors(run.declared_selectors);
    if (d)
        formac(c, ",\ndynamic_selectors, %d", d);
    else
        formac(c, ",\n0, 0");
    int s = super_reference_pairs ? super_reference_pairs->length() : 0;
    if (s)
        formac(c, ",\nsuper_refs, %d", s);
    else
        formac(c, ",\n0, 0");
    if (num_load_imps(run))
        formac(c, ",\nload_imps, %d", num_load_imps(run));
    else
        formac(c, ",\n0, 0");
    // The main selector and its meta go in together or not at all.
    if (mainMeta)
        formac(c, ",\n&%@, (void *) &%@", mainSelector->outputDefinitionName(),
               mainMeta->structure()->metaReferenceName());
    else
        formac(c, ",\n0, 0");
    if (posers)
        formac(c, ",\nposers, %d", posers);
    else
        formac(c, ",\n0, 0");
    formac(c, "\n};\n");
}

void write_registration(Run& run, ZSObject* c, VNKSelector* mainSelector) {
    ZSString* self = resolved_unit->outputName();
    // Collects the units to register beforehand: those the unit uses, followed by those named with
    // -x, whose names must first be turned into C identifiers.
    ZSVector* called = ZSVector::vector();
    if (ZSVector* used = resolved_unit->unitsUsed())
        for (int i = 0; i < used->length(); ++i)
            called->addElement(static_cast<VNKUnit*>(used->_elementAtIndex(i))->outputName());
    for (int i = 0; i < run.extra_units->length(); ++i)
        called->addElement(
            vnk_c_identifier(static_cast<ZSString*>(run.extra_units->_elementAtIndex(i))));
    formac(c, "\nvoid pym_register_unit_%@ (void) __attribute__ ((constructor));\n", self);
    for (int i = 0; i < called->length(); ++i)
        formac(c, "void pym_register_unit_%@ (void);\n", called->_elementAtIndex(i));
    // The generated function runs as a constructor and can also be called by units that use this
    // one, so a flag lets it work only once. The flag is set before the other units are called, so
    // units that refer to each other in a circle do not recurse without end. The module is
    // resolved last, after the units it builds on.
    formac(c,
           "\nvoid\npym_register_unit_%@ (void)\n{\n  static char initialized = 0;\n  if "
           "(initialized)\n    return;\n  initialized = 1;\n",
           self);
    for (int i = 0; i < called->length(); ++i)
        formac(c, "  pym_register_unit_%@ ();\n", called->_elementAtIndex(i));
    formac(c, "  pym_resolve_module (&%s_%@);\n}\n", "pym_module_info", self);
    // Written only where the main selector is known, because a second definition of this global in
    // the same program would clash when linking.
    if (mainSelector)
        formac(c, "void (*pym_main_registration) (void) = pym_register_unit_%@;\n", self);
}

void write_c_file(Run& run, ZSObject* c, VNKSelector* mainSelector) {
    ZSVector* selectors = VRZSelector::selectors();
    int n = 0;
    // The count stands in front of the entries in the C text, so the list is gone through twice;
    // both loops must use the same test.
    for (int i = 0; i < run.declared_selectors; ++i)
        if (!(run.app_selectors && run.app_selectors->memq(selectors->_elementAtIndex(i)))) ++n;
    formac(c, "static struct pymd_selectors selectors = {{%d, 0}, {\n", n);
    for (int i = 0; i < run.declared_selectors; ++i) {
        VRZSelector* s = static_cast<VRZSelector*>(selectors->_elementAtIndex(i));
        if (!(run.app_selectors && run.app_selectors->memq(s)))
            formac(c, "&%@,\n", s->structure()->outputDefinitionName());
    }
    formac(c, "}};\n");
    write_strings(run, c);
    write_dynamic_selectors(c, run.declared_selectors);
    if (!dynamic_resolution) formac(c, "\nint pym_num_eids = %d;", VRZExtension::numExtensions());
    VRZMeta::generateClassSequences();
    if (!dynamic_resolution) {
        formac(c, "struct pymd_selectors *pym_selectors = &selectors;\n");
        // The underscore is a macro for pym_forward that resolve defines at the top of the file,
        // so this line declares that function.
        formac(c, "extern void _ ();\n");
        for_metas([](VRZMeta* m, ZSObject* s) { m->compileBuckets(s); }, c);
    }
    // Foreign metas take part in this pass as well; only the pass for definitions leaves them out.
    for_metas([](VRZMeta* m, ZSObject* s) { m->compileTables(s); }, c);
    for_metas(
        [](VRZMeta* m, ZSObject* s) {
            if (!m->foreign()) m->compileDefinition(s);
        },
        c);
    if (verbose_deferred_instances && deferred_instances) {
        formac(zs_standard_err, "deferred instances:");
        print_instance_list(deferred_instances);
        formac(zs_standard_err, "\n");
    }
    if (verbose_non_deferred_instances && non_deferred_instances) {
        formac(zs_standard_err, "non-deferred instances:");
        print_instance_list(non_deferred_instances);
        formac(zs_standard_err, "\n");
    }
    if (!dynamic_resolution) write_static_data(c);
    write_statistics();
    write_load_imps(run, c);
    write_super_refs(c);
    VRZMeta* mainMeta = main_meta(mainSelector);
    write_units(run, c);
    int posers = write_posers(run, c);
    write_module(run, c, mainSelector, mainMeta, posers);
    if (single_unit_mode) write_registration(run, c, mainSelector);
}

// Flushes and closes an output, kept under its name when keep is true; a
// failure is a counted error.
void close_output(ZSFILEStream* stream, ZSString* name, bool keep) {
    // The stream is null when no C file was asked for, and there is then nothing to close.
    if (!stream) return;
    // errno may still be 0 after a failure; EIO then gives the message a real reason instead of
    // reporting success.
    if (!vnk_close_output_file(stream, keep))
        ::error("%@: %s", name, strerror(errno ? errno : EIO));
}

void remove_output(ZSString* name) {
    if (!vnk_remove_output_file(name)) ::error("unlink %@: %@", name, S(strerror(errno)));
}

// Works in stages and returns 1 as soon as a stage has counted errors, so no output file is opened
// for a model that failed to load.
int resolve(Run& run) {
    if (!errors_reported() && !run.unit_name) ::error("missing unit name");
    if (errors_reported()) return 1;
    vnk_extend_load_path(ZSVector::vectorWithElements({S("/kal")}));
    init_base_unit_types();
    // A single unit is always written for dynamic resolution and without an app, so this overrides
    // both -static and -y.
    if (single_unit_mode) {
        run.app_name = nullptr;
        dynamic_resolution = true;
    }
    if (run.app_name) {
        // The app is loaded completely before the unit to be resolved. The sets taken below
        // therefore hold only what the app defines, and whatever is registered afterwards belongs
        // to the new module.
        app_unit = vnk_load_unit(run.app_name);
        if (!app_unit || errors_reported()) return 1;
        dynamic_resolution = true;
        ZSEnumerator* units = vnk_units()->valueEnumerator();
        for (ZSObject* u; zs_next(units, u);)
            if (!builtin(static_cast<VNKUnit*>(u))) load_unit_info(static_cast<VNKUnit*>(u));
        run.app_argument_types = set_of(VNKSelArgTypes::argumentTypes());
        run.app_selectors = set_of(VRZSelector::selectors()->enumerator());
        app_units = set_of(vnk_units()->valueEnumerator());
        VRZStringCST::sufferAmnesia();
        // Load methods have no set to be filtered by, so those gathered from the app are dropped
        // before the unit's own are read.
        if (load_imps->length()) load_imps->removeElementsFromIndex(0, load_imps->length());
    }
    resolved_unit = vnk_load_unit(run.unit_name);
    if (!resolved_unit || errors_reported()) return 1;
    // The unit is meant to be loaded into a finished app, which is impossible if the app already
    // needs it.
    if (app_unit && app_unit->dependsOn(resolved_unit))
        ::error("app unit `%@' depends on unit `%@'", run.app_name, run.unit_name);
    if (single_unit_mode) {
        // From here on the extension printers leave out other units, so this is set only once the
        // unit itself has been loaded.
        single_unit = resolved_unit;
        single_unit_is_base = resolved_unit == vnk_base_unit;
    }
    if (dynamic_resolution && !app_unit) app_unit = resolved_unit;
    run.resolved_units = ZSVector::vector();
    run.resolved_units->gcLock();
    if (single_unit_mode) {
        run.resolved_units->addElement(resolved_unit);
        // Reads only this unit's own info files. The two lengths have to be taken right after it,
        // before info files of other units are loaded on demand and lengthen the lists.
        load_unit_info(resolved_unit);
        run.own_strings = VRZStringCST::allStrings()->length();
        run.own_load_imps = load_imps->length();
    } else {
        ZSEnumerator* units = vnk_units()->valueEnumerator();
        for (ZSObject* o; zs_next(units, o);) {
            VNKUnit* u = static_cast<VNKUnit*>(o);
            // The app's units are already defined in the app, so the module neither reads their
            // info again nor writes records for them.
            if (builtin(u) || (app_units && app_units->memq(u))) continue;
            run.resolved_units->addElement(u);
            load_unit_info(u);
        }
    }
    if (errors_reported()) return 1;

    VNKSelector* mainSelector = VNKSelector::searchSelectorNamed(S("i_main_r"));
    // A unit named foo gives foo-r.c and foo-r.h, the form in which write_header includes the
    // headers of used units.
    ZSString* cName = vnk_format("%@%@.c", run.unit_name, S("-r"));
    ZSString* hName = vnk_format("%@%@.h", run.unit_name, S("-r"));
    cName->gcLock();
    hName->gcLock();
    ZSFILEStream* c = run.no_c_file ? nullptr : vnk_open_output_file(cName);
    if (!run.no_c_file && !c) return 1;
    ZSFILEStream* h = vnk_open_output_file(hName);
    if (!h) {
        // The C file is already open when the header cannot be opened, so it is closed without
        // being kept.
        close_output(c, cName, false);
        return 1;
    }
    if (c) formac(c, "%@#include \"%@%@.h\"\n", banner(), run.unit_name, S("-r"));
    // Must precede the C code that uses the short name, which is printed by write_c_file.
    if (c && !dynamic_resolution) formac(c, "#define _ pym_forward\n");
    write_header(run, h);
    // Also sets run.declared_selectors, on which write_c_file depends, so it has to come first.
    write_selector_declarations(run, h, c);
    write_meta_declarations(h);
    formac(h, "#endif\n");
    if (c) write_c_file(run, c, mainSelector);
    close_output(c, cName, !errors_reported());
    // The errors are looked at again here, so a failure in closing the C file also keeps the
    // header from being kept.
    close_output(h, hName, !errors_reported());
    // Covers the case where the C file was kept but closing the header failed. Both files are then
    // removed, so a C file is not left behind without its header.
    if (errors_reported()) {
        if (c) remove_output(cName);
        remove_output(hName);
    }
    return errors_reported() ? 1 : 0;
}

} // namespace

int resolver_main(int argc, char** argv) {
    resolver_start(argc, argv);
    Run run;
    parse_options(run, argc, argv);
    int status = resolve(run);
    // The errors reported outside any file count in the totals too.
    total_errors += error_count;
    total_warnings += warning_count;
    // The counts have just been added to the totals, so they are cleared to keep them from being
    // counted twice. The status was taken before and does not change.
    error_count = warning_count = 0;
    vnk_write_totals(true);
    fflush(nullptr);
    return status;
}

// Fuzz target of the kal scanner and parser: the input holds an interface
// file, a line "%%", and an implementation file (without that line, all of
// it is the interface). Both become fuzz.j and fuzz.t of the unit fuzz,
// whose unit file names every class that a heading of the input names
// ("interface", "implementation", then "class" or "instance" and a name),
// and kelc compiles fuzz.t with the base unit of lib/kal: C and info file to
// a temporary directory. The reporters' diagnostics and status 1 are the
// normal end of bad input; a crash, a sanitizer report, an end of the
// process, or a status that disagrees with the errors counted is a finding
// (KAL_FUZZ_SHOW set in the environment prints each run's status and
// diagnostics). Each input starts from the model that start-up made.
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "compiler/frontend/frontend.h"
#include "compiler/tree/context.h"
#include "compiler/tree/literals.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/methods.h"
#include "compiler/tree/node.h"
#include "compiler/tree/operators.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "tests/fuzz/fuzz_support.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

namespace {

ZSMutableString* diagnostics;          // what the reporters wrote
std::string dir;                       // the unit's directory
std::string t_name, c_name, info_name; // the input and the outputs
fuzz::StartupSymbols startup_symbols;
std::string* outcome = nullptr; // where the replay wants each input's outcome

// The identifiers the compiler interned at start-up. Those an input interned
// are taken out of the set again with the model that held them, or every
// name of every input would live for the run.
class StartupIdentifiers {
public:
    void remember() {
        unsigned bucket = 0;
        int depth = 0;
        while (ZSSetEntry* e = identifier_set->_elementAtIndex(bucket, depth))
            identifiers_.insert(e->element);
    }
    void forgetNew() {
        if (size_t(identifier_set->length()) == identifiers_.size()) return;
        std::vector<ZSObject*> names;
        unsigned bucket = 0;
        int depth = 0;
        while (ZSSetEntry* e = identifier_set->_elementAtIndex(bucket, depth))
            if (!identifiers_.count(e->element)) names.push_back(e->element);
        for (ZSObject* name : names)
            identifier_set->removeElementIdenticalTo(name);
    }

private:
    std::unordered_set<ZSObject*> identifiers_;
} startup_identifiers;

ZSString* S(const char* s) { return ZSString::stringWithCString(s); }

// The names that follow "interface" or "implementation" (and "class" or
// "instance"), each once, at most 16.
std::set<std::string> class_names(const std::string& text) {
    std::set<std::string> names;
    std::string previous, before;
    for (size_t i = 0; i < text.size() && names.size() < 16;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!isalpha(c) && c != '_') {
            if (!isspace(c)) previous = before = "";
            ++i;
            continue;
        }
        size_t start = i;
        while (i < text.size() && (isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            ++i;
        std::string word = text.substr(start, i - start);
        bool heading = previous == "interface" || previous == "implementation";
        bool side = (previous == "class" || previous == "instance") &&
                    (before == "interface" || before == "implementation");
        if ((heading || side) && word != "class" && word != "instance") names.insert(word);
        before = previous;
        previous = word;
    }
    if (names.empty()) names.insert("Fuzz");
    return names;
}

template <class T> T* locked(T* o) {
    o->gcLock();
    return o;
}

KLCMeta* base_instance(const char* name) {
    VNKInstance* instance = vnk_base_unit ? vnk_base_unit->instanceNamed(S(name)) : nullptr;
    return instance ? klc_meta(instance) : nullptr;
}

// What start-up gives the model: the base unit, the tree's names of its
// classes and Top's built-in operator methods (as klc_init_builtins, which
// runs once).
void start_model() {
    vnk_init_base_unit();
    byte_string_type = base_instance("ByteString");
    condition_type = base_instance("Condition");
    condition_class_type = base_instance("ConditionClass");
    state_field_name = locked(vnk_state_instance_main->outputExtensionFieldName());
    class_state_field_name = locked(vnk_state_class_main->outputExtensionFieldName());
    KLCMeta::startUp();
    KLCBuiltinMethod::startUp();
    zero_expression = locked(KLCForeignExpr::foreignWithType(klc_meta(vnk_any_instance), S("0")));
}

// Forgets the model and the run's registries, then starts a new model.
void reset_model() {
    vnk_reset_model();
    vnk_forget(state_field_name);
    vnk_forget(class_state_field_name);
    vnk_forget(zero_expression);
    byte_string_type = condition_type = condition_class_type = nullptr;
    vnk_forget(info_extensions);
    vnk_forget(string_literal_table);
    vnk_forget(string_constant_table);
    vnk_forget(postponed_state_supers);
    vnk_forget(postponed_behaviour_supers);
    vnk_forget(traced_identifiers);
    postponed_aliases = nullptr;
    unresolved_identifier_count = 0;
    string_literal_counter = 0;
    last_comment_line = 0;
    klc_reset_contracts();
    klc_reset_line_prefix();
    start_model();
}

// The status, the diagnostics and the C written.
std::string outcome_of(int status, const std::string& written, const std::string& c_file) {
    std::ifstream c(c_file, std::ios::binary);
    std::ostringstream text;
    text << "status " << status << "\n" << written << c.rdbuf();
    return text.str();
}

} // namespace

// The replay's comparison: each input's status, diagnostics and C.
extern "C" void fuzz_keep_outcomes(std::string* out) { outcome = out; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    dir = fuzz::temp_dir("kal");
    t_name = dir + "/fuzz.t";
    c_name = dir + "/fuzz.c";
    info_name = dir + "/fuzz.i";
    init_classes(*argc, *argv);
    diagnostics = fuzz::capture_standard_err();
    vnk_clear_load_path();
    vnk_load_path->addElement(S(dir.c_str()));
    vnk_load_path->addElement(S(KAL_SOURCE_DIR "/lib/kal"));
    KLCBuiltinMethod::keepAcrossStartUps();
    klc_init_builtins();
    if (error_count + total_errors > 0) {
        fprintf(stderr, "the base unit does not load:\n%s\n", fuzz::text_of(diagnostics).c_str());
        exit(1);
    }
    reset_model();
    startup_symbols.remember();
    startup_identifiers.remember();
    fuzz::start_heap_bound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string interface = text, implementation;
    size_t sep = text.compare(0, 3, "%%\n") == 0 ? 0 : text.find("\n%%\n");
    if (sep != std::string::npos) {
        size_t start = sep == 0 && text[0] == '%' ? 0 : sep + 1;
        interface = text.substr(0, start);
        implementation = text.substr(start + 3);
    }
    std::string unit = "unit fuzz\nuses kal;\n";
    for (const std::string& name : class_names(text))
        unit += "class " + name + " file \"" + t_name + "\";\n";
    fuzz::write_file(dir + "/fuzz.u", unit + "end;\n");
    fuzz::write_file(dir + "/fuzz.j", interface);
    fuzz::write_file(dir + "/fuzz.t", implementation);

    fuzz::reset_diagnostics();
    static char arg0[] = "kelc", u[] = "-u", name[] = "fuzz";
    char* args[] = {arg0, u, name, t_name.data(), c_name.data(), info_name.data(), nullptr};
    int status = compiler_main(6, args);
    std::string written = fuzz::text_of(diagnostics);
    if (getenv("KAL_FUZZ_SHOW")) fprintf(stdout, "status %d\n%s", status, written.c_str());
    // Failure is said and success is clean.
    bool errors = error_count + total_errors > 0;
    if (status != (errors ? 1 : 0) || (errors && written.empty())) {
        fprintf(stderr, "kelc ended with status %d after %d errors\n%s\n", status,
                error_count + total_errors, written.c_str());
        abort();
    }
    if (outcome) {
        *outcome = outcome_of(status, written, c_name);
#ifdef KAL_KELC_BINARY
        // The replay's check that keeping objects across inputs changes
        // nothing: kelc started afresh on the same files, under this
        // program's name (which the reports and the C show), says the same.
        std::string name = program_name->cString(), self = dir + "/" + name;
        if (access(self.c_str(), X_OK) != 0 && symlink(KAL_KELC_BINARY, self.c_str()) != 0)
            perror(self.c_str());
        std::string fresh_c = dir + "/fresh.c", fresh_err = dir + "/fresh.err";
        std::string command = "cd / && " + self + " -I " + dir +
                              " -I " KAL_SOURCE_DIR "/lib/kal -u fuzz " + t_name + " " + fresh_c +
                              " " + dir + "/fresh.i 2>" + fresh_err;
        int fresh = system(command.c_str());
        std::ifstream err(fresh_err, std::ios::binary);
        std::ostringstream fresh_written;
        fresh_written << err.rdbuf();
        std::string alone =
            outcome_of(WIFEXITED(fresh) ? WEXITSTATUS(fresh) : -1, fresh_written.str(), fresh_c);
        if (alone != *outcome)
            fuzz::fail(("kelc alone differs:\n" + alone + "\n--- here:\n" + *outcome).c_str(),
                       written, text);
        for (const char* f : {"/fresh.c", "/fresh.i", "/fresh.err"})
            unlink((dir + f).c_str());
#endif
    }
    // Each run adds the default directory to the load path.
    vnk_load_path->removeElementsFromIndex(2, vnk_load_path->length() - 2);
    diagnostics->removeRange(0, diagnostics->length());
    unlink(c_name.c_str());
    unlink(info_name.c_str());
    reset_model();
    startup_symbols.forgetNew();
    startup_identifiers.forgetNew();
    fuzz::bound_heap();
    return 0;
}

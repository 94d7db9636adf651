/*
 * Starts the compiler once per process and gives each test a clean context, a small class graph to
 * work on and captures for what the compiler writes. SetUp starts the libraries first, then clears
 * the marks that say a base declaration was already written, then resets position and counters;
 * TearDown drops the global pointers into the test's graph. The captures swap a global stream for
 * a buffer and put the old one back in the destructor, so nested ones must end in reverse order.
 * Methods built here hang on extensions, which Graph finds or makes by class name.
 */
#include "tree_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/ZSDictionary.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSNumber.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/utilities.h"

namespace tree_test {

ZSString* S(const char* s) { return ZSString::stringWithCString(s); }
ZSString* U(const char* s) { return unique_identifier(s); }

// Prints through "%@", so an object that is not a string can be compared too; a null object gives
// "nil". A null cString is replaced, as std::string cannot be built from one.
std::string str(ZSObject* o) {
    if (!o) return "nil";
    ZSString* s = static_cast<ZSString*>(formac(nullptr, "%@", o));
    return std::string(s->cString() ? s->cString() : "", size_t(s->length()));
}

// Answers the table's own object, not a copy, so tests can compare types by pointer.
KLCBasic* basic(int kind) { return basic_types[kind]; }

int startup_errors = -1;

// The flag is set before the work, so a second call returns at once. The hooks go in before
// vnk_init, and the load path is extended before the built-ins are made. argv is static and so
// outlives the call.
void start_compiler() {
    static bool done = false;
    if (done) return;
    done = true;
    static char arg0[] = "tests/bin/compiler_tests";
    static char* argv[] = {arg0, nullptr};
    klc_install_hooks();
    vnk_init(1, argv);
    vnk_load_path->addElement(S(KAL_SOURCE_DIR "/lib/kal"));
    klc_init_builtins();
    declare_state_variables();
    // The sum is kept before the counters are zeroed; otherwise startup problems would be lost, or
    // be counted against the first test.
    startup_errors = error_count + warning_count;
    error_count = warning_count = 0;
}

void declare_state_variables() {
    static bool done = false;
    if (done) return;
    done = true;
    // An object begins with its class pointer and a collector word; a class
    // object with its class pointer, its flags and (after them) the class
    // information.
    KLCExtension* instance = klc_extension(vnk_state_instance_main);
    instance->variableWithName(U("isa"), klc_meta(vnk_state_class), KLC_PUBLIC);
    instance->variableWithName(U("gc"), basic(KLC_INT), KLC_PUBLIC);
    KLCExtension* cls = klc_extension(vnk_state_class_main);
    cls->variableWithName(U("isa"), klc_meta(vnk_state_class), KLC_PUBLIC);
    cls->variableWithName(U("asi"), basic(KLC_INT), KLC_PUBLIC);
}

// --- Captures ------------------------------------------------------------------

COutput::COutput() : saved_(c_output), buffer_(ZSMutableString::mutableString()) {
    // buffer_ is a plain pointer in a C++ object, not a ZSRef marked by a gcReference, so the
    // buffer stays locked while the capture lives.
    buffer_->gcLock();
    c_output = buffer_;
    klc_reset_line_prefix();
}

COutput::~COutput() {
    // The stream is put back before the unlock, so c_output never names a buffer that is no longer
    // locked.
    c_output = saved_;
    buffer_->gcUnlock();
}

std::string COutput::text() const {
    return buffer_->cString() ? std::string(buffer_->cString(), size_t(buffer_->length())) : "";
}

Diagnostics::Diagnostics() : saved_(zs_standard_err), buffer_(ZSMutableString::mutableString()) {
    buffer_->gcLock();
    zs_standard_err = buffer_;
    // The counters are zeroed here and again at the end, not saved: a Diagnostics made inside
    // another one also clears the outer one's counts.
    error_count = warning_count = 0;
}

Diagnostics::~Diagnostics() {
    zs_standard_err = saved_;
    buffer_->gcUnlock();
    error_count = warning_count = 0;
}

std::string Diagnostics::text() const {
    return buffer_->cString() ? std::string(buffer_->cString(), size_t(buffer_->length())) : "";
}

// Only standard output goes through the pipe; a caller that wants the error stream too must add
// "2>&1" to the command. status must not be null, as every path writes to it.
std::string capture_output(const std::string& command, int* status) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t k = fread(buf, 1, sizeof buf, p))
            out.append(buf, k);
        int rc = pclose(p);
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128;
    } else {
        *status = -1;
    }
    return out;
}

std::string c_compile_errors(const std::string& fragment) {
    static int n = 0;
    std::string dir =
        std::filesystem::temp_directory_path() / ("kaltree-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string base = dir + "/fragment" + std::to_string(++n);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before gcc reads it.
    std::ofstream(base + ".c") << "#include <kal/pym.h>\n" << fragment << "\n";
    // The three -Werror options turn type slips in the C output into errors. Plain warnings are
    // printed as well, and they too make the answer non-empty.
    std::string command =
        "gcc -std=gnu17 -fcommon -fno-strict-aliasing -fsyntax-only -Werror=int-conversion "
        "-Werror=incompatible-pointer-types "
        "-Werror=implicit-function-declaration -I " KAL_SOURCE_DIR "/runtime " +
        base + ".c 2>&1";
    int status = 0;
    std::string out = capture_output(command, &status);
    // A failure without any text gets one here, so that an empty answer can only mean success.
    if (status < 0)
        out = "cannot run gcc";
    else if (status != 0 && out.empty())
        out = "gcc failed";
    // A fragment that drew messages stays in the temporary directory, where it can be looked at.
    if (out.empty()) std::filesystem::remove(base + ".c");
    return out;
}

// --- Class graphs ----------------------------------------------------------------

Graph::Graph(const char* name) {
    unit_ = VNKUnit::unitWithName(S(name), S("."));
    unit_->gcLock();
    file_ = VNKFile::fileWithName(VNKName::nameWithInternal(S("g.t"), S("g.j")), unit_);
}

// Finds the class or makes it, so repeated calls answer the same one. state counts only in the
// call that adds the main extensions; as inst, klass, main and named pass the default, a class
// without state must first be asked for here.
VNKInstance* Graph::cls(const char* name, bool state) {
    VNKInstance* instance = unit_->instanceNamed(S(name));
    if (!instance) instance = unit_->metaWithName(S(name));
    if (!instance->mainExtension()) {
        VNKExtension::extensionWithName(nullptr, file_, instance);
        VNKExtension::extensionWithName(nullptr, file_, instance->itsClass());
        if (state) {
            instance->addStateSuper(vnk_state_instance);
            instance->itsClass()->addStateSuper(vnk_state_class);
        }
    }
    return instance;
}

KLCMeta* Graph::inst(const char* name) { return klc_meta(cls(name)); }
KLCMeta* Graph::klass(const char* name) { return klc_meta(cls(name)->itsClass()); }

KLCExtension* Graph::main(const char* name, bool classSide) {
    VNKMeta* m = cls(name);
    if (classSide) m = m->itsClass();
    return klc_extension(m->mainExtension());
}

KLCExtension* Graph::named(const char* name, const char* extension, bool classSide) {
    VNKMeta* m = cls(name);
    if (classSide) m = m->itsClass();
    if (VNKExtension* e = m->extensionNamed(S(extension))) return klc_extension(e);
    return klc_extension(VNKExtension::extensionWithName(S(extension), file_, m));
}

static KLCMethod* make_method(KLCExtension* ext,
                              std::initializer_list<std::pair<const char*, KLCType*>> list,
                              KLCType* result, int defaulted, uint32_t qualifiers) {
    ZSCons* head = nullptr;
    ZSCons* tail = nullptr;
    // The loop allocates, so a collection may run while the list is half built. Protecting head is
    // enough: the later cells, tail included, hang from it.
    ZSProtectVars keep(reinterpret_cast<ZSObject**>(&head), 1);
    int i = 0;
    for (auto& [part, type] : list) {
        KLCArgument* arg = KLCArgument::variableWithName(vnk_format("a%d", i), type, 2 + i);
        // A defaulted of -1 equals no index, so no argument gets a default; otherwise that one
        // argument gets the number 7 in its own type.
        KLCTop* value = i == defaulted
                            ? KLCNumberCST::numberWithValue(ZSNumber::numberWithInt(7), type)
                            : nullptr;
        // Each list element is (part . (argument . default)), with null for a missing part or
        // default.
        zs_append_cell(head, tail,
                       ZSCons::cons(part ? U(part) : nullptr, ZSCons::cons(arg, value)));
        ++i;
    }
    // A single part with a null type means a method without arguments: it is made from the name
    // alone and the list is dropped.
    KLCMethod* m = list.size() == 1 && list.begin()->second == nullptr
                       ? KLCMethod::methodWithExtension(ext, U(list.begin()->first), result, false)
                       : KLCMethod::methodWithExtension(ext, head, result, false);
    m->setQualifiers(qualifiers);
    ext->addMethod(m);
    return m;
}

KLCMethod* method(KLCExtension* ext, std::initializer_list<std::pair<const char*, KLCType*>> parts,
                  KLCType* result, uint32_t qualifiers) {
    return make_method(ext, parts, result, -1, qualifiers);
}

KLCMethod* method_with_default(KLCExtension* ext,
                               std::initializer_list<std::pair<const char*, KLCType*>> parts,
                               KLCType* result, int defaulted) {
    return make_method(ext, parts, result, defaulted, 0);
}

ZSVector* parts(std::initializer_list<const char*> names) {
    ZSVector* v = ZSVector::vector();
    for (const char* n : names)
        v->addElement(U(n));
    return v;
}

// A C file holds each declaration once, and one run writes one C file; each
// test writes C files of its own, so the base unit's classes and the
// selectors (shared by all tests) declare themselves afresh in each.
static void forget_base_declarations() {
    ZSEnumerator* selectors = vnk_selector_table()->valueEnumerator();
    while (ZSObject* s = selectors->nextObject())
        if (KLCSelector* literal = klc_selector(static_cast<VNKSelector*>(s)))
            literal->setDeclarationOutputP(false);
    // Only the two base classes need this, since a test's other classes come from a Graph of its
    // own.
    VNKMeta* metas[] = {vnk_state_instance, vnk_state_class};
    for (VNKMeta* m : metas) {
        KLCMeta* meta = klc_meta(m);
        meta->setDeclarationOutputP(false);
        meta->did_output_pointer_decl = 0;
        meta->did_output_extension_declarations = 0;
        KLCExtension* e = klc_extension(m->mainExtension());
        e->declared_eid = 0;
        e->declared_ivar_struct = 0;
    }
}

void TreeTest::SetUp() {
    start_compiler();
    forget_base_declarations();
    // This position shows up in expected messages as the prefix "t.t:1: ".
    current_file_name = S("t.t");
    current_line = 1;
    error_count = warning_count = 0;
}

void TreeTest::TearDown() {
    c_output = nullptr;
    output_meta = nullptr;
    current_meta = nullptr;
    current_extension = nullptr;
    current_method = nullptr;
    readable_c = atomic_gc = check_extension_address = 0;
    indent_level = 0;
    error_count = warning_count = 0;
}

} // namespace tree_test

namespace tree_test {

ZS_DEFINE_CLASS(TestInvocation);

TestInvocation* TestInvocation::with(KLCMethod* method, KLCType* type,
                                     std::initializer_list<KLCTop*> args) {
    TestInvocation* v = gcAlloc<TestInvocation>();
    v->initWithType(type);
    v->method_.set(v, method);
    v->args_.set(v, ZSVector::vector());
    for (KLCTop* a : args)
        v->args_->addElement(a);
    return v;
}

void TestInvocation::gcReference() {
    args_.mark();
    method_.mark();
    Super::gcReference();
}

KLCTop* value(KLCType* type, const char* text) {
    return KLCForeignExpr::foreignWithType(type, S(text));
}

} // namespace tree_test

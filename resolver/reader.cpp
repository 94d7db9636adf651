// The info-file reader: one s-expression per source file, turned into the
// resolver's model as it is read.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSLTag.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "resolver/resolver.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/utilities.h"

// Keys are recognized by comparing symbol pointers with these fields, so vrz_intern_keywords must
// run before an info file is digested.
VRZKeywords kw;

// --- Reading the shape of a datum -------------------------------------------------
// Every access answers null for a datum of the wrong shape, so a malformed
// entry is reported where it is checked and never dereferenced.

static bool is_nil(ZSObject* o) { return !o || o == zs_nil; }
static ZSCons* as_list(ZSObject* o) { return o && o->consp() ? static_cast<ZSCons*>(o) : nullptr; }
static ZSObject* first(ZSObject* o) {
    ZSCons* c = as_list(o);
    return c ? c->car.get() : nullptr;
}
// On a list's last cell this gives the end of the list, on which first() and as_list() answer
// null, so the loops below need no length check.
static ZSObject* rest(ZSObject* o) {
    ZSCons* c = as_list(o);
    return c ? c->cdr.get() : nullptr;
}
static ZSObject* second(ZSObject* o) { return first(rest(o)); }
static ZSString* as_string(ZSObject* o) { return zs_cast<ZSString>(o); }
// The name of a symbol, or the string itself.
static ZSString* symbol_or_string_name(ZSObject* o) {
    // An absent name must stay null: digest_methods passes it on, and VRZMethod then records a
    // deferred method.
    if (is_nil(o)) return nullptr;
    if (ZSSymbol* s = zs_cast<ZSSymbol>(o)) return as_string(s->name.get());
    return as_string(o);
}

#define KEYWORD(field, text) kw.field = intern_c_string(text)

// Interning gives the same symbol for the same text, so a key read from a file is the very object
// stored here.
void vrz_intern_keywords() {
    KEYWORD(argument_types, "argument-types");
    KEYWORD(class_, "class");
    KEYWORD(compile_date, "compile-date");
    KEYWORD(constants, "constants");
    KEYWORD(extension, "extension");
    KEYWORD(file_version, "file-version");
    KEYWORD(file, "file");
    KEYWORD(instance, "instance");
    KEYWORD(local, "local");
    KEYWORD(methods, "methods");
    KEYWORD(kelc_version, "kelc-version");
    KEYWORD(dynamic_selectors, "dynamic-selectors");
    KEYWORD(selectors, "selectors");
    KEYWORD(supers, "supers");
    KEYWORD(static_, "static");
    KEYWORD(strings, "strings");
    KEYWORD(super_refs, "super-refs");
    KEYWORD(variables, "variables");
    KEYWORD(t_void, "void");
    KEYWORD(t_boolean, "boolean");
    KEYWORD(t_byte, "byte");
    KEYWORD(t_char, "char");
    KEYWORD(t_int, "int");
    KEYWORD(t_long, "long");
    KEYWORD(t_float, "float");
    KEYWORD(t_double, "double");
    KEYWORD(t_pointer, "pointer");
    KEYWORD(t_selector, "selector");
    KEYWORD(t_reference, "reference");
}

#undef KEYWORD

// --- The guarded read ----------------------------------------------------------------
// The reader signals its errors (unbalanced lists, an end of file inside a
// datum). The read runs under a condition handler, so such an error becomes
// the message of a counted diagnostic; the interpreter's backtrace of the
// call is not shown.

static ZSLLex* reading_lexer = nullptr;
// The subroutine takes no arguments, so the lexer and its result pass through these variables.
// Reads therefore cannot be nested.
static ZSObject* datum_read = nullptr;
// Tells a finished read that gave null from one cut short by an error.
static bool read_done = false;
static ZSSymbol* read_subroutine = nullptr;
static ZSSymbol* read_condition = nullptr;

// If read() signals, control leaves for the handler and the flag stays false.
static ZSObject* subr_read_info(ZSObject* const*, int, ZSObject*) {
    datum_read = reading_lexer->read();
    read_done = true;
    return nullptr;
}

static const zs_subdef read_subroutines[] = {
    {&read_subroutine, "zv-read-info-datum", subr_read_info, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// The first datum of the lexer's input; null with *message set after an
// error of the reader.
static ZSObject* guarded_read(ZSLLex* lexer, ZSString** message) {
    // Done once, at the first read. The table holds the address of read_subroutine, so
    // registration fills in the symbol tested here.
    if (!read_subroutine) {
        ZSLSubroutine::registerSubroutines(read_subroutines);
        read_condition = intern_c_string("zv-read-condition");
    }
    // A body of one form, the call of the subroutine without arguments.
    ZSLocal<ZSObject> body(ZSCons::cons(ZSCons::cons(read_subroutine, nullptr), nullptr));
    // The clause catches the error condition, and its own body is just the variable the condition
    // is bound to, so the protected call answers the condition itself.
    ZSLocal<ZSObject> clause(ZSCons::cons(zsl_error_symbol, ZSCons::cons(read_condition, nullptr)));
    ZSLocal<ZSObject> handlers(ZSCons::cons(clause.get(), nullptr));
    reading_lexer = lexer;
    datum_read = nullptr;
    read_done = false;
    // What the interpreter prints about the error goes to a scratch string. The real stream is put
    // back before the caller reports, or the diagnostic would vanish as well.
    ZSObject* saved_err = zs_standard_err;
    ZSLocal<ZSMutableString> scratch(ZSMutableString::mutableString());
    zs_standard_err = scratch.get();
    ZSObject* caught = ZSLTag::protectSymbolHandlers(body, read_condition, handlers);
    zs_standard_err = saved_err;
    reading_lexer = nullptr;
    // The flag is tested, not the datum, because null can be a properly read value.
    if (read_done) return datum_read;
    // (error . MESSAGE); the message begins with the lexer's printed form.
    ZSString* text = as_string(rest(caught));
    const char* s = text ? text->cString() : nullptr;
    // The text after the first ">: " is the message proper: "#<x>: end of list" becomes "end of
    // list". Without that mark the whole text is used, and without text the fixed words "read
    // error".
    const char* cut = s ? strstr(s, ">: ") : nullptr;
    *message = ZSString::stringWithCString(cut ? cut + 3 : s ? s : "read error");
    return nullptr;
}

// --- Meta indications ------------------------------------------------------------------

static VRZMeta* find_meta_semantics(ZSString* unitName, ZSString* className, bool classSide) {
    return rz(vnk_find_meta(unitName, className, classSide));
}

// ([instance|class] UNIT NAME); mode 1: must be qualified, 0: must not be,
// -1: either.
static VRZMeta* parse_meta_indication(ZSObject* indication, int mode, bool* qualified) {
    // A leading instance or class symbol is the qualifier: (class "U" "N") finds the class side of
    // N in unit U, while ("U" "N") finds the instance side. A qualifier that breaks the mode
    // brings a warning, not a failure. In mode 0 it is skipped and the instance side is looked up.
    ZSObject* items = indication;
    ZSObject* head = first(items);
    bool classSide = false;
    bool isQualified = false;
    if (head == kw.instance || head == kw.class_) {
        if (mode != 0) {
            isQualified = true;
            classSide = head == kw.class_;
        } else {
            ::warning("unexpectedly qualified meta indication: %#", indication);
        }
        items = rest(items);
    } else if (mode == 1) {
        ::warning("unexpectedly unqualified meta indication: %#", indication);
    }
    ZSObject* unit = first(items);
    items = rest(items);
    ZSObject* name = first(items);
    items = rest(items);
    // Extra items do not spoil the lookup; a missing or non-string unit or name does.
    if (!is_nil(items)) ::warning("excess ignored in meta indication: %#", items);
    ZSString* u = as_string(unit);
    ZSString* n = as_string(name);
    if (!u || !n || !as_list(indication)) {
        ::error("malformed meta indication: %#", indication);
        return nullptr;
    }
    VRZMeta* meta = find_meta_semantics(u, n, classSide);
    // Written only when a meta is found, so callers set their variable beforehand.
    if (meta && qualified) *qualified = isQualified;
    return meta;
}

// --- Extension entries -------------------------------------------------------------------

static void digest_methods(VRZExtension* ext, ZSObject* elements) {
    // Elements have the form (SELECTOR NAME), NAME being a symbol, a string or nil. Selectors are
    // searched for and not created, so they must have been entered before the extension is
    // digested.
    VRZMeta* meta = rz(ext->structure()->meta());
    for (ZSObject* e = elements; as_list(e); e = rest(e)) {
        ZSObject* element = first(e);
        ZSString* selName = as_string(first(element));
        VNKSelector* sel = selName ? VNKSelector::searchSelectorNamed(selName) : nullptr;
        ZSObject* cname = second(element);
        ZSObject* extra = rest(rest(element));
        if (!sel) {
            internal_error("no selector named %#", first(element));
        } else if (!is_nil(cname) && !zs_cast<ZSSymbol>(cname) && !as_string(cname)) {
            ::error("bad method entry: %#", element);
            continue;
        } else {
            // Creating the method links it to its selector and, when NAME is nil, to the meta's
            // deferred methods. The extension's list is separate and is filled next.
            VRZMethod* method = VRZMethod::withSelector(sel->semanticsAs<VRZSelector>(),
                                                        symbol_or_string_name(cname), meta);
            ext->addMethod(method);
            // Collects implemented load methods of the class side; those of instances and deferred
            // ones are left out.
            if (method->selector() == load_selector && meta->classp() && method->methodName())
                load_imps->addElement(method);
        }
        if (!is_nil(extra)) ::warning("qualifiers ignored: %#", extra);
    }
}

static void digest_constants(VRZExtension* ext, ZSObject* elements) {
    for (ZSObject* e = elements; as_list(e); e = rest(e)) {
        ZSObject* element = first(e);
        ZSString* name = as_string(first(element));
        ZSObject* value = second(element);
        ZSObject* extra = rest(rest(element));
        if (!is_nil(extra)) ::warning("superfluous constant information ignored: %#", extra);
        // A value is a number or a string. A bad entry is reported and skipped, and the rest are
        // still read.
        if (!name || !(zs_cast<ZSNumber>(value) || as_string(value))) {
            ::error("bad constant entry: %#", element);
            continue;
        }
        // Made at the first good constant, so a null dictionary means that there are none.
        if (!ext->constants_) ext->constants_.set(ext, ZSDictionary::dictionary());
        ext->constants_->setObject(value, name);
    }
}

// Whether an entry is qualified decides both the meta meant and the kind of inheritance: qualified
// ones become behaviour supers, unqualified ones state supers.
static void digest_supers(VRZExtension* ext, ZSObject* elements) {
    VNKMeta* meta = ext->structure()->meta();
    for (ZSObject* e = elements; as_list(e); e = rest(e)) {
        bool qualified = false;
        VRZMeta* super = parse_meta_indication(first(e), -1, &qualified);
        if (!super) continue;
        VNKMeta* s = super->structure();
        // An unqualified name is looked up on the instance side. For a class-side extension the
        // matching super is that instance's class, so ("U" "N") leads to the class of N. A
        // qualified entry already names its side and is taken as it stands.
        if (!qualified && meta->classp()) s = s->itsClass();
        if (!s) continue;
        if (qualified)
            meta->addBehaviourSuper(s);
        else
            meta->addStateSuper(s);
        // Both kinds of super are listed here, in the order of the file.
        ext->metas()->addElement(rz(s));
    }
}

static void digest_super_refs(VRZExtension* ext, ZSObject* elements) {
    VNKMeta* meta = ext->structure()->meta();
    for (ZSObject* e = elements; as_list(e); e = rest(e)) {
        // The side must be stated, since nothing else here could choose it. An unqualified
        // reference draws a warning and is taken as the instance side.
        VRZMeta* ref = parse_meta_indication(first(e), 1, nullptr);
        if (!ref) continue;
        rz(meta)->addSuperReference(ref);
        // With a single unit, the reference is also recorded in the unit that holds the extension,
        // next to the record in the resolver's meta.
        if (single_unit)
            ext->structure()->container()->unit()->addSuperReferenceFrom(meta, ref->structure());
    }
}

static void digest_variables(VRZExtension* ext, ZSObject* args) {
    // The arguments are (ALIGNMENT DECLARATION VARIABLE...). The declaration may be nil, but
    // without a numeric alignment the whole entry is dropped before anything is set.
    ZSNumber* align = zs_cast<ZSNumber>(first(args));
    ZSObject* decl = second(args);
    if (!align || !(is_nil(decl) || as_string(decl))) {
        ::error("bad variables entry: %#", args);
        return;
    }
    ext->output_var_decl_.set(ext, as_string(decl));
    ext->alignment = align->intValue();
    // Given even when no variables follow. Repeating it is harmless, as an extension keeps its
    // first number.
    ext->giveIdentity();
    VNKExtension* x = ext->structure();
    for (ZSObject* e = rest(rest(args)); as_list(e); e = rest(e)) {
        ZSObject* element = first(e);
        ZSString* name = as_string(first(element));
        ZSObject* type = second(element);
        if (!name || !(as_list(type) || zs_cast<ZSSymbol>(type))) {
            ::error("bad variable entry: %#", element);
            continue;
        }
        VRZVariable* var = VRZVariable::variableWithName(name, x);
        // A list names a meta, as in (instance "U" "N"), and makes the variable a reference to it;
        // a symbol names a basic type.
        if (as_list(type)) {
            var->setType(parse_meta_indication(type, 1, nullptr));
        } else {
            var->setType(type);
            // Written into C as it stands, an unknown name would only fail there.
            if (!vrz_known_type(type)) ::error("unknown type %@", type);
        }
        // Set once a static or local qualifier supplies a name. A qualifier without one does not
        // by itself move the variable out of the instance variables.
        bool isStatic = false;
        for (ZSObject* q = rest(rest(element)); as_list(q); q = rest(q)) {
            ZSObject* qualifier = first(q);
            ZSObject* head = first(qualifier);
            if (head != kw.static_ && head != kw.local) {
                ::warning("bad variable qualifier: %#", qualifier);
                continue;
            }
            ZSString* cname = symbol_or_string_name(second(qualifier));
            // A local qualifier sets the thread-local name and a static one the static name, so a
            // variable with both gets both.
            set_variable_name(var, head == kw.local, cname);
            if (cname) isStatic = true;
        }
        if (isStatic)
            x->addStaticVariable(var);
        else
            x->addVariable(var);
    }
}

// Handles the entries in file order. One that is not a list or has an unknown key draws a warning,
// and the ones after it are still digested.
void VRZExtension::digestInfo(ZSObject* entries) {
    for (ZSObject* e = entries; as_list(e); e = rest(e)) {
        ZSObject* entry = first(e);
        if (!as_list(entry)) {
            ::warning("bad info entry: %#", entry);
            continue;
        }
        ZSObject* key = first(entry);
        ZSObject* args = rest(entry);
        // Accepted without effect; the branch keeps the entry from being reported as bad.
        if (key == kw.file) {
        } else if (key == kw.methods) {
            digest_methods(this, args);
        } else if (key == kw.constants) {
            digest_constants(this, args);
        } else if (key == kw.supers) {
            digest_supers(this, args);
        } else if (key == kw.super_refs) {
            digest_super_refs(this, args);
        } else if (key == kw.variables) {
            digest_variables(this, args);
        } else {
            ::warning("bad info entry: %#", entry);
        }
    }
}

// The unit file entry whose info file is being digested.
static VNKFile* info_file_digested = nullptr;

// The arguments are (NAME META ENTRY...), where a nil name selects the meta's unnamed extension.
// The meta must be qualified, because its two sides have extensions of their own.
static void digest_extension_entry(ZSObject* args) {
    ZSObject* name = first(args);
    VRZMeta* meta = parse_meta_indication(second(args), 1, nullptr);
    if (!meta) return;
    if (!is_nil(name) && !as_string(name)) {
        ::error("bad extension name: %#", name);
        return;
    }
    ZSString* n = is_nil(name) ? nullptr : as_string(name);
    // The extension is looked up, not made: the unit's own description must already have declared
    // it.
    VNKExtension* extension = meta->structure()->extensionNamed(n);
    if (!extension) {
        ::error("%@ does not have an extension named `%@'", vnk_meta_description(meta->structure()),
                n);
        return;
    }
    // An info file describes extensions of its own unit's files only: one
    // copied from another unit would describe that unit's extensions again
    // and leave its own file's undescribed.
    VNKFile* container = extension->container();
    // Skipped when no file is being digested or the extension has no container, as there are then
    // no two units to compare.
    if (info_file_digested && container && container->unit() != info_file_digested->unit()) {
        ::error("%@ belongs to `%@'", vnk_extension_description(extension),
                container->interfaceFilename());
        return;
    }
    // Pushed after the last early return, so that the pop below always matches it.
    report_context_push(vnk_format("in %@", vnk_extension_description(extension)));
    extension->semanticsAs<VRZExtension>()->digestInfo(rest(rest(args)));
    report_context_pop();
}

// --- Top-level entries ---------------------------------------------------------------------

static VRZSelector* selector_named(ZSObject* name) {
    ZSString* n = as_string(name);
    VNKSelector* s = n ? VNKSelector::searchSelectorNamed(n) : nullptr;
    if (!s) internal_error("no selector named %#", name);
    return s ? s->semanticsAs<VRZSelector>() : nullptr;
}

// Entries take effect as they are met, so selectors have to come before the dynamic selectors and
// methods that name them, unless they are known already.
static void digest_top_entry(ZSObject* element, ZSString* filename) {
    // Taken before the shape is checked; for an element that is not a list both are simply null.
    ZSObject* key = first(element);
    ZSObject* args = rest(element);
    if (!as_list(element)) {
        ::error("bad entry: %#", element);
    } else if (key == kw.file_version) {
    } else if (key == kw.kelc_version) {
        if (verbosity > 1)
            formac(zs_standard_err, "%@: compiled by kelc version %@\n", filename, first(args));
    } else if (key == kw.compile_date) {
        if (verbosity > 1) formac(zs_standard_err, "%@: compiled on %@\n", filename, first(args));
    } else if (key == kw.selectors) {
        for (ZSObject* e = args; as_list(e); e = rest(e)) {
            ZSObject* s = first(e);
            ZSString* name = as_string(first(s));
            ZSObject* in = second(s);
            ZSObject* out = first(rest(rest(s)));
            // Only the name is required; either type string may be nil or left out.
            if (!name || !(is_nil(in) || as_string(in)) || !(is_nil(out) || as_string(out))) {
                ::error("bad entry: %#", s);
                continue;
            }
            VNKSelector::selectorWithName(name, as_string(in), as_string(out));
        }
    } else if (key == kw.dynamic_selectors) {
        for (ZSObject* e = args; as_list(e); e = rest(e)) {
            ZSObject* d = first(e);
            VRZSelector* base = selector_named(first(d));
            if (!base) continue;
            // The first name is the base and the others map to it: ("a" "b" "c") makes both b and
            // c lead to a. An unknown name is reported and passed over without losing the others.
            for (ZSObject* a = rest(d); as_list(a); a = rest(a))
                if (VRZSelector* dyn = selector_named(first(a)))
                    dynamic_selector_map->setObject(base, dyn);
        }
    } else if (key == kw.strings) {
        for (ZSObject* e = args; as_list(e); e = rest(e)) {
            ZSObject* s = first(e);
            ZSString* text = as_string(first(s));
            ZSString* name = as_string(second(s));
            // Unlike a selector's type strings, both parts are required here.
            if (!text || !name) {
                ::error("bad entry: %#", s);
                continue;
            }
            VNKStringCST::stringWithString(text, name);
        }
    } else if (key == kw.argument_types) {
        // Descriptors that no selector has but a catch block of the file
        // names: defined with the selectors' own.
        for (ZSObject* e = args; as_list(e); e = rest(e)) {
            ZSString* letters = as_string(first(e));
            if (!letters) {
                ::error("bad entry: %#", first(e));
                continue;
            }
            VNKSelArgTypes::argumentTypesWithString(letters);
        }
    } else if (key == kw.extension) {
        digest_extension_entry(args);
    } else {
        ::error("bad entry: %#", element);
    }
}

static bool keeping_info_data = false;
// Name -> (datum . line count after it).
static ZSDictionary* kept_info_data = nullptr;

// Switching this off stops storing and lookup but does not drop what was kept, so switching it on
// again finds it.
void vrz_keep_info_data(bool on) { keeping_info_data = on; }

static void digest_datum(ZSObject* datum, ZSString* name, VNKFile* file) {
    VNKFile* outer = info_file_digested;
    // Set for the length of the digest so that extension entries can be checked against the file's
    // unit. The former value is put back afterwards.
    info_file_digested = file;
    for (ZSObject* e = datum; as_list(e); e = rest(e))
        digest_top_entry(first(e), name);
    info_file_digested = outer;
}

void load_info_file(VNKFile* file) {
    if (file->loadedInfo()) return;
    // Marked before the file is opened, so a missing or malformed one is reported once and not
    // tried again by a later call.
    file->setLoadedInfo();
    // The info file stands beside the interface file, with its extension replaced: "dir/a.x" gives
    // "dir/a.i".
    ZSString* name = vnk_format("%@.i", vnk_strip_extension(file->interfaceFilename()));
    // A kept datum is digested again without opening or parsing the file. It needs no shape check,
    // since only lists are stored.
    if (ZSCons* kept = keeping_info_data && kept_info_data
                           ? static_cast<ZSCons*>(kept_info_data->objectForKey(name))
                           : nullptr) {
        VNKFileReading reading(name);
        report_context_push(ZSString::stringWithCString("at top level"));
        // Gives diagnostics the same line number as when the text was really read.
        current_line = static_cast<ZSNumber*>(kept->cdr.get())->intValue();
        digest_datum(kept->car.get(), name, file);
        report_context_pop();
        return;
    }
    FILE* f = vnk_open_input_file(name->cString());
    if (!f) {
        ::error("%@: %s", name, strerror(errno));
        return;
    }
    vnk_note_input_file(f, name);
    ZSFILEStream* stream = ZSFILEStream::streamWithFILE(f);
    VNKFileReading reading(name);
    report_context_push(ZSString::stringWithCString("at top level"));
    ZSLLex* lexer = ZSLLex::lexerWithStream(stream);
    ZSString* message = nullptr;
    // Cleared so that a value left by an earlier call is not taken for the cause of a read error.
    // If the stream reports an error but errno is still zero, EIO stands in.
    errno = 0;
    ZSObject* datum = guarded_read(lexer, &message);
    int readError = ferror(f) ? (errno ? errno : EIO) : 0;
    current_line = lexer->line_counter + 1;
    // A failed read ends the input early: what was read is not the file.
    if (readError)
        ::error("read error: %s", strerror(readError));
    else if (message)
        ::error("bad info file: %@", message);
    else if (datum == zsl_lex_eof)
        ::error("bad info file (EOF)");
    else if (!as_list(datum))
        ::error("bad info file");
    else {
        // Stored before the digest, and under the info file's name, which is what the lookup above
        // uses.
        if (keeping_info_data)
            vnk_locked(kept_info_data, ZSDictionary::dictionary)
                ->setObject(ZSCons::cons(datum, ZSNumber::numberWithInt(current_line)), name);
        digest_datum(datum, name, file);
    }
    // Reached after a failed read too, so the stream is closed and the context popped whatever the
    // outcome.
    stream->close();
    report_context_pop();
}

// Files already loaded return at once, so calling this again for a unit does not digest them
// twice.
void load_unit_info(VNKUnit* unit) {
    report_context_push(vnk_format("in unit %#", unit->vnkName()->internal()));
    ZSEnumerator* files = unit->files();
    // The enumeration may yield objects that are not files; the cast turns those into null and
    // they are passed over.
    for (ZSObject* f; zs_next(files, f);)
        if (VNKFile* file = zs_cast<VNKFile>(f)) load_info_file(file);
    report_context_pop();
}

// Definitions of selectors, argument types and string constants, and the
// declarations and descriptions of extensions: their constants, class
// variables, thread-local slots, identities and, for the built-in classes,
// their descriptor records.
#include <cstring>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSSet.h"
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
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

// Prints the C text for selectors, argument-type records, string constants and extensions onto a
// stream that the caller passes in. A small type table gives a variable's encoding macro, C name
// and thread-local slot size, and the extension printers look up their variables there. An
// extension is printed in two steps, its type declaration and its description, each guarded by a
// flag of its own so that a repeated call prints nothing. The descriptions also hand out
// thread-local slots and so advance the shared total below, which the driver prints for static
// resolution.
int thread_local_size = 0;

static ZSString* S(const char* s) { return ZSString::stringWithCString(s); }

// --- Argument types ---------------------------------------------------------------

static const char* letter_macro(char c) {
    // An unlisted letter gives null instead of a macro, so that compile_arg_types_definition can
    // report it together with the whole string it came from.
    switch (c) {
    case 'b':
        return "PYM_TE_BYTE";
    case 'c':
        return "PYM_TE_CHAR";
    case 'd':
        return "PYM_TE_DOUBLE";
    case 'f':
        return "PYM_TE_FLOAT";
    case 'i':
        return "PYM_TE_INT";
    case 'l':
        return "PYM_TE_LONG";
    case 'o':
        return "PYM_TE_BOOLEAN";
    case 'p':
        return "PYM_TE_POINTER";
    case 'r':
        return "PYM_TE_REFERENCE";
    case 's':
        return "PYM_TE_SELECTOR";
    case 'v':
        return "PYM_TE_VOID";
    case 'x':
        return "PYM_TE_DYNAMIC";
    default:
        return nullptr;
    }
}

ZSObject* compile_arg_types_declaration(VNKSelArgTypes* types, ZSObject* stream) {
    formac(stream, "extern struct pymd_selector_args %@;\n", types->outputDefinitionName());
    return stream;
}

// The string holds one letter per argument, so its length is the count that leads the record: "ri"
// prints {2, {PYM_TE_REFERENCE, PYM_TE_INT}}, and an empty string prints {0, {}}.
ZSObject* compile_arg_types_definition(VNKSelArgTypes* types, ZSObject* stream) {
    ZSString* letters = types->args();
    const char* s = letters->cString();
    int n = letters->length();
    formac(stream, "struct pymd_selector_args %@ = {%d, {", types->outputDefinitionName(), n);
    for (int i = 0; i < n; ++i) {
        const char* macro = letter_macro(s[i]);
        if (!macro) {
            ::error("unknown argument type letter `%c' in %#", s[i], letters);
            // The placeholder keeps the number of entries equal to n. It is not valid C, so a file
            // holding it cannot be compiled by mistake.
            macro = "***unknown***";
        }
        formac(stream, i ? ", %s" : "%s", macro);
    }
    formac(stream, "}};\n");
    return stream;
}

// --- Methods, selectors, strings ------------------------------------------------------

ZSObject* VRZMethod::compileDeclaration(ZSObject* stream) {
    // A method can be asked for both by its extension's method table and by the list of load
    // methods; the flag keeps the extern line from being repeated.
    if (declared) return stream;
    declared = 1;
    formac(stream, "extern void %@ ();\n", name_.get());
    return stream;
}

ZSObject* VRZSelector::compileDeclaration(ZSObject* stream) {
    formac(stream, "extern struct pymd_selector %@;\n", structure_->outputDefinitionName());
    return stream;
}

// With dynamic resolution the identity field is written as 0; with static resolution it holds the
// number this run gave the selector.
ZSObject* VRZSelector::compileDefinition(ZSObject* stream) {
    VNKSelector* s = structure_;
    ZSString* name = s->vnkName()->internal();
    // Even without argument types the selector gets a definition, with 0 for both type records, so
    // that references to its name still have something to refer to.
    if (!s->inArgumentTypes() || !s->outArgumentTypes()) {
        ::error("unknown argument types of selector %#", name);
        formac(stream, "struct pymd_selector %@ =\n {%d, {%#, %d}, 0, 0};\n",
               s->outputDefinitionName(), dynamic_resolution ? 0 : identity_, name, name->length());
        return stream;
    }
    formac(stream, "struct pymd_selector %@ =\n {%d, {%#, %d}, &%@, &%@};\n",
           s->outputDefinitionName(), dynamic_resolution ? 0 : identity_, name, name->length(),
           s->inArgumentTypes()->outputDefinitionName(),
           s->outArgumentTypes()->outputDefinitionName());
    return stream;
}

// C reads two question marks followed by one of = ( ) / ' < ! > - as a
// trigraph, which gcc warns of; in a text holding two question marks in a row
// the quoted form is written with every question mark that follows another
// escaped. Other texts are written in their quoted form as they are.
static void write_c_string(ZSObject* stream, ZSString* text) {
    int n = text->length();
    // The search goes by the text's length, so a zero byte inside the text does not end it. A text
    // shorter than two bytes cannot hold the pair.
    if (n < 2 || !memmem(text->cString(), n, "??", 2)) {
        formac(stream, "%#", text);
        return;
    }
    // The escaping works on the quoted form, because that is the character sequence the C compiler
    // will read.
    ZSMutableString* quoted = ZSMutableString::mutableString();
    formac(quoted, "%#", text);
    ZSMutableString* literal = ZSMutableString::mutableString();
    const char* q = quoted->cString();
    for (int i = 0; i < quoted->length(); ++i) {
        if (q[i] == '?' && i > 0 && q[i - 1] == '?') literal->appendCChar('\\');
        literal->appendCChar(q[i]);
    }
    formac(stream, "%@", literal);
}

// The names of the object's struct and class come from byte_string_instance, so
// init_base_unit_types must have found that instance first.
ZSObject* VRZStringCST::compileDefinition(ZSObject* stream) {
    ZSString* text = structure_->string();
    formac(stream, "static struct %@ %@ = {{(%@) &%@, KGC_BLACK}, ",
           byte_string_instance->outputTypeName(), structure_->outputDefinitionName(),
           vnk_state_class->outputTypeName(), byte_string_instance->metaDefinitionName());
    formac(stream, "{%d, (void *) ", text->length());
    write_c_string(stream, text);
    formac(stream, "}};\n");
    return stream;
}

// The pointer is named after this constant but aims at the constant registered for the same text,
// if there is one, and otherwise at this constant's own definition. Several constants can thus
// share one object while the compiled code keeps using its own reference names.
ZSObject* VRZStringCST::compileReference(ZSObject* stream) {
    VRZStringCST* shared = stringForString(structure_->string());
    formac(stream, "struct %@ *%@ = &%@;\n", byte_string_instance->outputTypeName(),
           structure_->outputReferenceName(),
           (shared ? shared : this)->structure()->outputDefinitionName());
    return stream;
}

// --- Types of variables ------------------------------------------------------------------

struct BasicType {
    // The table names a field of kw instead of holding a symbol. The field is read at lookup, so
    // the table can be initialised before the keywords are interned.
    ZSSymbol* VRZKeywords::*symbol;
    const char* macro;
    const char* c_type;
    int slot; // size and alignment of a thread-local slot
};

// Slots take the target's sizes, as the compiled code's accesses do.
static const BasicType basic_types[] = {
    {&VRZKeywords::t_void, "PYM_TE_VOID", "void", 4},
    {&VRZKeywords::t_boolean, "PYM_TE_BOOLEAN", "kal_byte", 1},
    {&VRZKeywords::t_byte, "PYM_TE_BYTE", "kal_byte", 1},
    {&VRZKeywords::t_char, "PYM_TE_CHAR", "kal_char", int(sizeof(short))},
    {&VRZKeywords::t_int, "PYM_TE_INT", "kal_int", int(sizeof(int))},
    {&VRZKeywords::t_long, "PYM_TE_LONG", "kal_long", int(sizeof(long long))},
    {&VRZKeywords::t_float, "PYM_TE_FLOAT", "kal_float", int(sizeof(float))},
    {&VRZKeywords::t_double, "PYM_TE_DOUBLE", "kal_double", int(sizeof(double))},
    {&VRZKeywords::t_pointer, "PYM_TE_POINTER", "void *", int(sizeof(void*))},
    {&VRZKeywords::t_selector, "PYM_TE_SELECTOR", "selector", int(sizeof(void*))},
    {&VRZKeywords::t_reference, "PYM_TE_REFERENCE", "kal_object", int(sizeof(void*))},
};

// Stands for class types, which have no keyword. It is kept out of basic_types because the loops
// over that table apply the member pointer, which must not be null there.
static const BasicType reference_type = {nullptr, "PYM_TE_REFERENCE", "kal_object",
                                         int(sizeof(void*))};

// The entry of the type; null for an unknown name, reported once per name.
static const BasicType* basic_type(ZSObject* type) {
    // Class types are settled first; what remains can only match by being the identical symbol
    // object, not by equal spelling.
    if (zs_cast<VRZMeta>(type)) return &reference_type;
    for (const BasicType& b : basic_types)
        if (type == kw.*b.symbol) return &b;
    static ZSSet* reported = nullptr;
    vnk_locked(reported, ZSSet::set);
    // A null type cannot be remembered in the set, so it is reported on each lookup.
    if (!type || !reported->memq(type)) {
        if (type) reported->addElement(type);
        ::error("unknown type %@", type);
    }
    return nullptr;
}

// Makes the same tests as basic_type but reports nothing, for a caller that only wants to ask.
bool vrz_known_type(ZSObject* type) {
    if (zs_cast<VRZMeta>(type)) return true;
    for (const BasicType& b : basic_types)
        if (type == kw.*b.symbol) return true;
    return false;
}

// The result lands where a macro or C type is expected. It is deliberately no valid C, while
// basic_type has reported or already reported the name.
static ZSString* unknown_type(ZSObject* type) { return vnk_format("***unknown: %@***", type); }

ZSString* type_encoding_macro(ZSObject* type) {
    const BasicType* b = basic_type(type);
    return b ? S(b->macro) : unknown_type(type);
}

ZSString* type_c_name(ZSObject* type) {
    const BasicType* b = basic_type(type);
    return b ? S(b->c_type) : unknown_type(type);
}

// An unknown type gets the size of a pointer, so the caller below never divides by zero.
int thread_local_slot_size(ZSObject* type) {
    const BasicType* b = basic_type(type);
    return b ? b->slot : int(sizeof(void*));
}

// Rounds the running total up to a multiple of the slot size, which is also its alignment. With a
// total of 5 and a size of 4 the offset is (5 + 3) / 4 * 4 = 8 and the new total 12. Each call
// reserves a new slot, so a variable may be passed only once.
int alloc_thread_local_slot(ZSObject* type) {
    int n = thread_local_slot_size(type);
    int offset = (thread_local_size + n - 1) / n * n;
    thread_local_size = offset + n;
    return offset;
}

// --- Extension declarations ------------------------------------------------------------------

void VRZExtension::loadIfNeeded() {
    VNKFile* file = structure_->container();
    // An extension without a container is left alone, and a file whose info is loaded is not read
    // again.
    if (file && !file->loadedInfo()) load_info_file(file);
}

// Whether the extension's file belongs to another unit than the one that
// single-unit mode writes.
static bool of_other_unit(VNKExtension* x, bool baseKeepsBuiltin) {
    if (!single_unit) return false;
    VNKUnit* unit = x->container()->unit();
    if (unit == single_unit) return false;
    // While the base unit itself is written, the built-in unit's extensions can count as its own.
    // Type declarations ask for this by passing true; descriptions pass false and leave those
    // extensions out.
    return !(baseKeepsBuiltin && unit == vnk_builtin_unit && single_unit_is_base);
}

ZSObject* VRZExtension::compileTypeDeclaration(ZSObject* stream) {
    if (declared) return stream;
    declared = 1;
    // In single-unit mode the driver reads up front only the info files of the resolved unit, so
    // the constants and variables used below may still have to be fetched. This has to come before
    // they are looked at.
    if (single_unit) loadIfNeeded();
    VNKExtension* x = structure_;
    if (of_other_unit(x, true)) return stream;
    // The extension's output name is put in front, so equal constant names in two extensions do
    // not clash: with output name X, a constant max of 10 becomes #define X_max 10.
    if (constants_) {
        ZSEnumerator* keys = constants_->keyEnumerator();
        for (ZSObject* k; zs_next(keys, k);)
            formac(stream, "#define %@_%@ %@\n", x->outputName(),
                   vnk_c_identifier(static_cast<ZSString*>(k)), constants_->objectForKey(k));
    }
    // The classes of the instance variables are declared ahead of the struct printed further down,
    // whose members may name them.
    if (ZSVector* vars = x->variableVector())
        for (int i = 0; i < vars->length(); ++i)
            if (VRZMeta* m =
                    zs_cast<VRZMeta>(static_cast<VNKVariable*>(vars->_elementAtIndex(i))->type()))
                m->compileReferenceDeclaration(stream);
    if (ZSEnumerator* statics = x->staticVariables())
        for (ZSObject* v; zs_next(statics, v);) {
            VRZVariable* var = static_cast<VRZVariable*>(v);
            // A thread-local variable is represented by an int that holds its offset in the
            // thread's data, not by a variable of its own type.
            if (var->isLocal())
                formac(stream, "extern int _zso_%@;\n", var->staticName());
            else
                formac(stream, "extern %@ %@;\n", type_c_name(var->type()), var->staticName());
        }
    formac(stream, "extern unsigned int %@;\n", x->outputExtensionIdentityName());
    if (output_var_decl_)
        formac(stream, "struct %@ %@;\n", x->outputExtensionStructName(), output_var_decl_.get());
    return stream;
}

// Without the initialiser, as under dynamic resolution, C starts the variable at 0; static
// resolution fixes the number here.
ZSObject* VRZExtension::declareEID(ZSObject* stream) {
    formac(stream, "unsigned int %@", structure_->outputExtensionIdentityName());
    if (!dynamic_resolution) formac(stream, " = %d", eid);
    formac(stream, ";\n");
    return stream;
}

// The enumerator is walked just to count it; a null one means no static variables and gives 0.
static int num_static_variables(VNKExtension* x) {
    int n = 0;
    if (ZSEnumerator* statics = x->staticVariables())
        for (ZSObject* v; zs_next(statics, v);)
            ++n;
    return n;
}

ZSObject* VRZExtension::compileExtensionDescription(ZSObject* stream) {
    if (defined) return stream;
    // The flag also protects the slot numbers: a second pass would reserve new offsets for the
    // same thread-local variables.
    defined = 1;
    VNKExtension* x = structure_;
    if (of_other_unit(x, false)) return stream;
    VNKMeta* m = x->meta();
    if (ZSEnumerator* statics = x->staticVariables())
        for (ZSObject* v; zs_next(statics, v);) {
            VRZVariable* var = static_cast<VRZVariable*>(v);
            if (var->isLocal())
                formac(stream, "int _zso_%@ = %d;\n", var->staticName(),
                       alloc_thread_local_slot(var->type()));
            else
                formac(stream, "%@ %@;\n", type_c_name(var->type()), var->staticName());
        }
    bool ivars = hasInstanceVariables();
    // For other metas only an extern declaration of the descriptor is printed, which is enough for
    // taking its address. The full record is written below for built-in metas alone.
    if (!vrz_builtin_meta(m)) {
        formac(stream, "extern struct pymd_extension %@;\n", x->outputExtensionDescriptionName());
        if (!dynamic_resolution && ivars) declareEID(stream);
        return stream;
    }
    // The descriptor of an extension of Top or Any, which no source describes.
    int nstatics = num_static_variables(x);
    // Serves as a null pointer in the descriptor when there is no array to name.
    ZSString* statics_name = S("0");
    if (nstatics) {
        statics_name = vnk_format("_static%@", x->outputExtensionDescriptionName());
        formac(stream, "struct pymd_static_var %@[] = {", statics_name);
        ZSEnumerator* statics = x->staticVariables();
        for (ZSObject* v; zs_next(statics, v);) {
            VRZVariable* var = static_cast<VRZVariable*>(v);
            ZSString* vn = var->vnkName()->internal();
            // The last field tells how to read the address before it: 1 means the address of the
            // int holding an offset, 0 the address of the variable itself.
            formac(stream, "\n{{{%#, %d}, %@}, &%s%@, %d},", vn, vn->length(),
                   type_encoding_macro(var->type()), var->isLocal() ? "_zso_" : "",
                   var->staticName(), var->isLocal() ? 1 : 0);
        }
        formac(stream, "};\n");
    }
    int nmethods = methods_->length();
    if (nmethods) {
        // The table is built in a buffer because the loop may also print extern declarations to
        // the stream, and these must stand in front of the array that takes the methods'
        // addresses.
        ZSMutableString* table = ZSMutableString::mutableString();
        formac(table, "\nstatic struct pymd_methods pymd_methods_%@ = {%d, {", x->outputName(),
               nmethods);
        for (int i = 0; i < nmethods; ++i) {
            VRZMethod* method = static_cast<VRZMethod*>(methods_->_elementAtIndex(i));
            if (dynamic_resolution && method->methodName()) method->compileDeclaration(stream);
            formac(table, "%s{%@, (void *) &%@, &%@}", i ? ",\n" : "\n",
                   method->methodName() ? method->methodName() : S("0"),
                   method->meta()->structure()->metaDefinitionName(),
                   method->selector()->structure()->outputDefinitionName());
        }
        formac(stream, "%@\n}};\n", table);
    }
    if (ivars) declareEID(stream);
    int nmetas = metas_->length();
    if (nmetas) {
        formac(stream, "static struct pym_metas metas_%@ = {{%d, 0}, {", x->outputName(), nmetas);
        for (int i = 0; i < nmetas; ++i)
            formac(stream, "\n(void *) &%@,",
                   static_cast<VRZMeta*>(metas_->_elementAtIndex(i))
                       ->structure()
                       ->metaDefinitionName());
        formac(stream, "\n}};\n");
    }
    // The initialiser is positional, so an absent part must still print its 0; leaving one out
    // would shift the later values into the wrong fields.
    formac(stream, "struct pymd_extension %@ = {\n(void *) &%@,\n0",
           x->outputExtensionDescriptionName(), m->metaDefinitionName());
    if (ivars)
        formac(stream, ",\n&%@", x->outputExtensionIdentityName());
    else
        formac(stream, ",\n0");
    ZSString* xname = x->vnkName()->internal();
    if (xname)
        formac(stream, ",\n{%#, %d}", xname, xname->length());
    else
        formac(stream, ",\n{0, 0}");
    if (nmethods)
        formac(stream, ",\n&pymd_methods_%@", x->outputName());
    else
        formac(stream, ",\n0");
    if (nmetas)
        formac(stream, ",\n&metas_%@", x->outputName());
    else
        formac(stream, ",\n0");
    if (ivars)
        formac(stream, ",\nsizeof (struct %@)", x->outputExtensionStructName());
    else
        formac(stream, ",\n0");
    formac(stream, ",\n%d,\n%@,\n%d,\n%d,\n{", alignment, statics_name, nstatics,
           x->numVariables());
    if (ZSVector* vars = x->variableVector())
        for (int i = 0; i < vars->length(); ++i) {
            VRZVariable* var = static_cast<VRZVariable*>(vars->_elementAtIndex(i));
            ZSString* vn = var->vnkName()->internal();
            formac(stream, "%s\n{{{%#, %d}, %@}, ", i ? "," : "", vn, vn->length(),
                   type_encoding_macro(var->type()));
            // This is offsetof written out by hand. The C compiler works out the number, so the
            // resolver needs no knowledge of how the struct is laid out.
            formac(stream, "(char *) &((struct %@ *) 0)->%@ - (char *) 0}",
                   x->outputExtensionStructName(), vnk_c_variable_name(vn));
        }
    formac(stream, "\n}};\n");
    return stream;
}

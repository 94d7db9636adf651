// The resolver's model: the companions of the library's metas, extensions,
// selectors and string constants, the methods and variables read from info
// files, the run-wide registries and the state of one run.
#pragma once

#include <cstdint>

#include "foundation/ZSString.h"
#include "unitinfo/VNKEntity.h"
#include "unitinfo/VNKMeta.h"

class ZSCons;
class ZSDictionary;
class ZSSet;
class ZSString;
class ZSSymbol;
class ZSVector;
class VNKSelArgTypes;
class VRZMethod;
class VRZSelector;

// 16 method slots of one row of a dispatch table. Rows are shared between
// metas until one of them changes a slot (then it gets its own copy), so
// metas that inherit a row unchanged hold the same row.
struct VRZRow {
    VRZMethod* m[16];
};

class VRZMeta : public VNKTop {
    ZS_CLASS(VRZMeta, VNKTop)
public:
    ZSRef<VNKMeta> structure_;
    ZSRef<ZSSet> ref_supers_;
    ZSRef<ZSSet> deferred_methods_;
    ZSRef<ZSSet> deferred_selectors_;
    // The implementations, one row per 16 selector identities (null rows
    // are empty); own[r] tells a row this meta may change in place.
    VRZRow** rows = nullptr;
    uint8_t* own = nullptr;
    int num_rows = 0;
    // The bucket numbers of the dispatch table, one per row.
    int* buckets = nullptr;
    int mark = 0;
    // Position in its class sequence, -1 when it is in none.
    int seq_index = -1;
    unsigned defined : 1 = 0;
    unsigned declared_ref : 1 = 0;
    unsigned declared_str : 1 = 0;
    unsigned flag0 : 1 = 0; // tables written
    unsigned flag1 : 1 = 0; // buckets computed

    VRZMeta* initWithStructure(VNKMeta* meta);
    VNKMeta* structure() const { return structure_; }
    virtual bool classp() const { return false; }
    ZSSet* deferredSelectors() const { return deferred_selectors_; }
    void addDeferredMethod(VRZMethod* method);
    void addSuperReference(VRZMeta* meta);
    bool haveDeferredMethods() const;
    // The method implementing the selector identity, null when none or not
    // computed yet (a meta of a cycle of the class graph reads a meta whose
    // computation is under way: it counts as having none).
    VRZMethod* implementation(int identity) const;
    void setImplementation(int identity, VRZMethod* method);

    // Class sequences and buckets.
    static void generateClassSequences();
    ZSCons* generateClassSequence(ZSCons* list, bool stateOnly, int generation);
    ZSObject* compileBuckets(ZSObject* stream);

    // Declarations, tables and records.
    ZSObject* compileReferenceDeclaration(ZSObject* stream);
    void dontCompileReferenceDeclaration() { declared_ref = 1; }
    ZSObject* compileDeclaration(ZSObject* stream);
    ZSObject* compileExtensionsDeclaration(ZSObject* stream, int generation);
    ZSObject* compileTables(ZSObject* stream);
    virtual ZSObject* compileDefinition(ZSObject* stream);
    ZSObject* compileDefinitionParts(ZSObject* stream, VNKMeta* context, VNKMeta* poser,
                                     int generation);
    ZSVector* addExtensionDescriptions(ZSVector* list, int generation);
    ZSVector* addReferenceVariables(ZSVector* list, int generation);
    ZSObject* compileExtensionList(ZSObject* stream, ZSCons** list, VNKUnit* unit, int generation);
    bool hasPointers();
    bool hasPointers(int generation);
    bool foreign() const;
    bool outside() const;

    void print(ZSObject* stream, bool quoted) override;
    void gcReference() override;
    void dealloc() override;

private:
    void mergeStateSuper(VRZMeta* super, VRZMethod** conflicts);
    void mergeBehaviourSuper(VRZMeta* super);
    VRZRow* ownRow(int row);
};

class VRZClass : public VRZMeta {
    ZS_CLASS(VRZClass, VRZMeta)
public:
    bool classp() const override { return true; }
    VRZMeta* instance() const;
    ZSObject* compileDefinition(ZSObject* stream) override;
};

class VRZInstance : public VRZMeta {
    ZS_CLASS(VRZInstance, VRZMeta)
};

class VRZExtension : public VNKTop {
    ZS_CLASS(VRZExtension, VNKTop)
public:
    ZSRef<VNKExtension> structure_;
    ZSRef<ZSVector> methods_;
    ZSRef<ZSDictionary> constants_;
    ZSRef<ZSVector> metas_;
    ZSRef<ZSString> output_var_decl_;
    int eid = 0;
    int alignment = 0;
    int mark = 0;
    unsigned defined : 1 = 0;
    unsigned declared : 1 = 0;

    static VRZExtension* extensionWithStructure(VNKExtension* extension);
    // The extensions given an identity, in order of identity.
    static ZSVector* extensions();
    static int numExtensions();
    VRZExtension* initWithStructure(VNKExtension* extension);

    VNKExtension* structure() const { return structure_; }
    ZSVector* methods() const { return methods_; }
    ZSVector* metas() const { return metas_; }
    ZSDictionary* constants() const { return constants_; }
    int identity() const { return eid; }
    void addMethod(VRZMethod* method);
    void digestInfo(ZSObject* entries);
    void giveIdentity();

    void loadIfNeeded();
    ZSObject* compileDeclaration(ZSObject* stream);
    ZSObject* compileTypeDeclaration(ZSObject* stream);
    ZSObject* declareEID(ZSObject* stream);
    ZSObject* compileExtensionDescription(ZSObject* stream);
    ZSObject* compileDefinitionPart(ZSObject* stream, VNKMeta* context, VNKMeta* poser,
                                    int generation);
    ZSVector* addReferenceVariables(ZSVector* list);
    ZSCons* compileExtensionList(ZSObject* stream, VNKUnit* unit, ZSCons* list);
    bool hasPointers() const;
    bool hasInstanceVariables() const;

    void gcReference() override;
};

class VRZMethod : public VNKTop {
    ZS_CLASS(VRZMethod, VNKTop)
public:
    ZSRef<ZSString> name_;
    ZSRef<VRZSelector> sel_;
    ZSRef<VRZMeta> meta_;
    unsigned declared : 1 = 0;

    static VRZMethod* withSelector(VRZSelector* selector, ZSString* name, VRZMeta* meta);
    VRZMethod* initWithSelector(VRZSelector* selector, ZSString* name, VRZMeta* meta);
    VRZSelector* selector() const { return sel_; }
    ZSString* methodName() const { return name_; }
    VRZMeta* meta() const { return meta_; }
    // "extern void NAME ();", once.
    ZSObject* compileDeclaration(ZSObject* stream);
    void gcReference() override;
};

class VRZSelector : public VNKTop {
    ZS_CLASS(VRZSelector, VNKTop)
public:
    ZSRef<VNKSelector> structure_;
    ZSRef<ZSVector> methods_;
    int identity_ = 0;

    static int numSelectors();
    static ZSVector* selectors();
    static VRZSelector* selectorIdentified(int identity);
    VRZSelector* initWithSelector(VNKSelector* selector);

    VNKSelector* structure() const { return structure_; }
    int identity() const { return identity_; }
    ZSVector* methods() const { return methods_; }
    void addMethod(VRZMethod* method);
    ZSObject* compileDeclaration(ZSObject* stream);
    ZSObject* compileDefinition(ZSObject* stream);

    void print(ZSObject* stream, bool quoted) override;
    void gcReference() override;
};

class VRZStringCST : public VNKTop {
    ZS_CLASS(VRZStringCST, VNKTop)
public:
    ZSRef<VNKStringCST> structure_;

    static ZSVector* allStrings();
    // One constant per distinct text, the first made with it.
    static ZSEnumerator* strings();
    static VRZStringCST* stringForString(ZSString* text);
    static void sufferAmnesia();
    VRZStringCST* initWithStructure(VNKStringCST* constant);
    VNKStringCST* structure() const { return structure_; }
    ZSObject* compileDefinition(ZSObject* stream);
    ZSObject* compileReference(ZSObject* stream);

    void print(ZSObject* stream, bool quoted) override;
    void gcReference() override;
};

class VRZVariable : public VNKVariable {
    ZS_CLASS(VRZVariable, VNKVariable)
public:
    ZSRef<ZSString> static_name_;
    unsigned th_local : 1 = 0;

    static VRZVariable* variableWithName(ZSString* name, VNKExtension* extension);
    ZSString* staticName() const { return static_name_; }
    void setStaticName(ZSString* name) { static_name_.set(this, name); }
    void setLocalName(ZSString* name) {
        setStaticName(name);
        th_local = 1;
    }
    bool isLocal() const { return th_local; }
    void gcReference() override;
};

void set_variable_name(VRZVariable* variable, bool threadLocal, ZSString* name);

// Installs the resolver's companions; before vnk_init.
void vrz_install_semantics();
// Empties the registries of selectors, identified extensions and string
// constants (vrz_reset_model).
void vrz_forget_registries();

// --- Argument types ----------------------------------------------------------

ZSObject* compile_arg_types_declaration(VNKSelArgTypes* types, ZSObject* stream);
ZSObject* compile_arg_types_definition(VNKSelArgTypes* types, ZSObject* stream);

// --- Types of variables -------------------------------------------------------

// The macro and the C type of a basic type symbol or a meta; an unknown type
// is a counted error (reported once per name) and writes "***unknown: NAME***".
ZSString* type_encoding_macro(ZSObject* type);
ZSString* type_c_name(ZSObject* type);
bool vrz_known_type(ZSObject* type);
// Size and alignment of the type's thread-local slot.
int thread_local_slot_size(ZSObject* type);
int alloc_thread_local_slot(ZSObject* type);
extern int thread_local_size;

// --- Info files ---------------------------------------------------------------

void vrz_intern_keywords();
void load_unit_info(VNKUnit* unit);
void load_info_file(VNKFile* file);
// While on, every info file read whole is kept with its line count, and a
// later read of the same name (after vrz_reset_model) takes the kept datum
// instead of the file. For runs that read the same files for every input
// (the fuzz target of the reader); off, nothing is kept or taken.
void vrz_keep_info_data(bool on);

// --- The run ------------------------------------------------------------------

struct VRZKeywords {
    ZSSymbol *argument_types, *class_, *compile_date, *constants, *extension, *file_version, *file,
        *instance, *local, *methods, *kelc_version, *dynamic_selectors, *selectors, *supers,
        *static_, *strings, *super_refs, *variables;
    // The basic type names.
    ZSSymbol *t_void, *t_boolean, *t_byte, *t_char, *t_int, *t_long, *t_float, *t_double,
        *t_pointer, *t_selector, *t_reference;
};
extern VRZKeywords kw;

extern bool dynamic_resolution;
extern bool single_unit_mode;
extern bool single_unit_is_base;
extern int verbose_deferred;
extern int verbose_deferred_instances;
extern int verbose_non_deferred_instances;
extern VNKUnit* app_unit;
extern VNKUnit* resolved_unit;
extern ZSSet* app_units;
extern ZSDictionary* dynamic_selector_map;
extern VRZSelector* load_selector;
// The class-side methods of the load selector, in order of reading.
extern ZSVector* load_imps;
extern ZSCons* super_reference_pairs;
// Writes the definition of META's super reference to REF and records the
// pair (META . REF) in super_reference_pairs. The reference points at the
// class record of REF's posed self, but a poser's own reference to a class
// it poses as points at that class, so that its super calls reach the posed
// class's methods instead of its own.
void write_super_reference(ZSObject* stream, VNKMeta* meta, VNKMeta* ref);
extern VNKInstance* byte_string_instance;
extern ZSVector* instance_sequence;
extern ZSVector* class_sequence;
extern ZSCons* deferred_instances;
extern ZSCons* non_deferred_instances;
// The number of distinct buckets written.
extern int bucket_count;

// Whether the meta is one of the four sides of Top and Any.
bool vrz_builtin_meta(VNKMeta* meta);
// The companion of a library meta.
inline VRZMeta* rz(VNKMeta* meta) { return meta ? meta->semanticsAs<VRZMeta>() : nullptr; }

// Installs the companions, starts the libraries and makes the run's
// registries; once, before anything else.
void resolver_start(int argc, char** argv);
// Makes the load selector (the first selector), loads the base unit and
// finds ByteString; once the load path is complete.
void init_base_unit_types();
// Forgets the model that loading and the info files made (units, metas,
// selectors, strings, dynamic selectors, load methods), as vnk_reset_model
// does for the library's: init_base_unit_types starts the next one.
void vrz_reset_model();
int resolver_main(int argc, char** argv);

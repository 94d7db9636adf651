/*
 * Holds the front end's shared state and connects it to the unit library and the garbage
 * collector. klc_install_hooks makes the library create tree nodes as companions of its entities
 * and adds the current context to the collector's roots. klc_init_builtins then loads the base
 * unit and creates the types and expressions that the rest of the tree shares. Objects that change
 * during a run are kept alive by marking, while several built once at start-up are locked instead.
 */
#include "compiler/tree/context.h"

#include "compiler/tree/extensions.h"
#include "compiler/tree/literals.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/operators.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/types.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/startup.h"

ZSObject* c_output = nullptr;
int indent_level = 0;

VNKUnit* current_unit = nullptr;
VNKMeta* current_meta = nullptr;
VNKClass* current_class_meta = nullptr;
VNKInstance* current_instance_meta = nullptr;
VNKExtension* current_extension = nullptr;
int declaration_scope = 0;

KLCMethod* current_method = nullptr;
KLCMethod* compiling_method = nullptr;
VNKMeta* output_meta = nullptr;
KLCTop* current_compound = nullptr;

int temporary_counter = 0;
int argument_counter = 0;
int label_counter = 0;

int lookup_mode = 0;
int super_lookup_mode = 0;
int atomic_gc = 0;
int readable_c = 0;
int check_extension_address = 0;
int trace_identifiers = 0;
// Both kinds of check are on by default, unlike the switches above, which start at 0.
int precondition_checks = 1;
int postcondition_checks = 1;

// The entries are null until start-up; klc_init_builtins reads KLC_VOID from here right after
// KLCBasic::startUp().
KLCBasic* basic_types[KLC_NUM_BASIC];
KLCAnyType* any_type = nullptr;
KLCAnyRefType* any_reference_type = nullptr;
KLCDynamicType* dynamic_type = nullptr;
KLCError* shared_error_expression = nullptr;
KLCExpr* void_expression = nullptr;
KLCExpr* any_type_expression = nullptr;
KLCExpr* zero_expression = nullptr;
KLCMeta* byte_string_type = nullptr;
KLCMeta* condition_type = nullptr;
KLCMeta* condition_class_type = nullptr;
ZSString* state_field_name = nullptr;
ZSString* class_state_field_name = nullptr;
ZSDictionary* string_constant_table = nullptr;
ZSSet* identifier_set = nullptr;
ZSString* colon_identifier = nullptr;
ZSVector* postponed_state_supers = nullptr;
ZSVector* postponed_behaviour_supers = nullptr;
ZSCons* postponed_aliases = nullptr;
int unresolved_identifier_count = 0;
ZSSet* traced_identifiers = nullptr;

namespace {

// The companions of the library's entities are tree nodes.
struct TreeHooks final : VNKSemanticsHooks {
    ZSObject* semanticsForExtension(VNKExtension* e) override {
        return ZSObject::gcAlloc<KLCExtension>()->initWithStructure(e);
    }
    // Classes and instances both arrive as a VNKMeta, so the hook that is called, not the
    // argument's type, decides which node is made.
    ZSObject* semanticsForClass(VNKMeta* m) override {
        return ZSObject::gcAlloc<KLCClass>()->initWithStructure(m);
    }
    ZSObject* semanticsForInstance(VNKMeta* m) override {
        return ZSObject::gcAlloc<KLCInstance>()->initWithStructure(m);
    }
    ZSObject* semanticsForSelector(VNKSelector* s) override {
        return ZSObject::gcAlloc<KLCSelector>()->initWithStructure(s);
    }
    ZSObject* semanticsForString(VNKStringCST* c) override {
        return ZSObject::gcAlloc<KLCStringCST>()->initWithStructure(c);
    }
};
// The library receives the address of this object, so it needs static storage.
TreeHooks tree_hooks;

void (*previous_roots)() = nullptr;

void mark(ZSObject* o) {
    if (o) o->gcMark();
}

// The context's objects are roots: the front end stores into these globals
// freely, and collections run only between files, as whole cycles.
void mark_context_roots() {
    // The array is filled anew on each call, so the values current at that collection are the ones
    // marked. Null entries are passed over by mark().
    ZSObject* roots[] = {c_output,           current_unit,          current_meta,
                         current_class_meta, current_instance_meta, current_extension,
                         current_method,     compiling_method,      output_meta,
                         current_compound,   postponed_aliases};
    for (ZSObject* o : roots)
        mark(o);
    // The hook found at installation still runs, otherwise the roots it marks would be lost to the
    // collector.
    if (previous_roots) previous_roots();
}

// The companion of the base unit's instance, or null after the error.
KLCMeta* base_instance(const char* name) {
    // A missing unit and a missing instance lead to the same error message. Callers store the
    // result as it is, so their globals are null after that error.
    VNKUnit* kal = VNKUnit::unitNamed(ZSString::stringWithCString("kal"));
    VNKInstance* instance = kal ? kal->instanceNamed(ZSString::stringWithCString(name)) : nullptr;
    if (!instance) {
        ::error("Can't find instance %s.%s", "kal", name);
        return nullptr;
    }
    return klc_meta(instance);
}

// Answers its argument so that creation, locking and storing fit in one expression. The object
// must not be null.
template <class T> T* locked(T* o) {
    o->gcLock();
    return o;
}
} // namespace

void klc_install_hooks() {
    vnk_set_semantics_hooks(&tree_hooks);
    // Guards against a second installation: saving mark_context_roots as its own predecessor would
    // make it call itself without end.
    if (zsgc_hooks.roots != &mark_context_roots) {
        previous_roots = zsgc_hooks.roots;
        zsgc_hooks.roots = &mark_context_roots;
    }
}

void klc_init_builtins() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call returns at once as well as a later one.
    done = true;

    // Comes first because the base_instance lookups below search the base unit.
    vnk_init_base_unit();
    byte_string_type = base_instance("ByteString");
    // The result is dropped; the call still reports an error if the instance is missing.
    base_instance("All");
    condition_type = base_instance("Condition");
    condition_class_type = base_instance("ConditionClass");
    // Locked because mark_context_roots does not list the field names.
    state_field_name = locked(vnk_state_instance_main->outputExtensionFieldName());
    class_state_field_name = locked(vnk_state_class_main->outputExtensionFieldName());
    KLCBasic::startUp();
    KLCError::startUp();
    // Needs the void entry of basic_types, so it has to follow KLCBasic::startUp().
    void_expression = locked(KLCExpr::exprWithType(basic_types[KLC_VOID]));
    KLCMeta::startUp();
    // The lock is taken before init() runs, so the object is already held during its own
    // initialisation.
    any_type = locked(ZSObject::gcAlloc<KLCAnyType>());
    any_type->init();
    any_reference_type = locked(ZSObject::gcAlloc<KLCAnyRefType>());
    any_reference_type->init();
    KLCBuiltinMethod::startUp();
    KLCDynamicType::startUp();
    zero_expression = locked(KLCForeignExpr::foreignWithType(klc_meta(vnk_any_instance),
                                                             ZSString::stringWithCString("0")));
    // Wraps the any_type made above and cannot be moved before it.
    any_type_expression = locked(KLCExpr::exprWithType(any_type));
}

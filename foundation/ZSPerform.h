// Operations callable by name, for the interpreter's message sends
// (`perform`, invocations, selector symbols). Each class that offers such
// operations registers a small table before main; ordinary code calls the
// member functions directly and never looks here.
//
// Only operations whose arguments and result are objects are listed; the
// number of arguments is the number of colons in the selector name.
#pragma once

#include "foundation/ZSObject.h"

// The implementation of an operation: the receiver and exactly as many
// arguments as the selector has. A void operation answers null.
using ZSPerformImp = ZSObject* (*)(ZSObject* self, ZSObject* const* args);

struct ZSPerformEntry {
    const char* name;
    ZSPerformImp imp;
};

// One class's operations, instance side or class side.
struct ZSPerformTable {
    const ZSClass* cls;
    bool classSide;
    const ZSPerformEntry* entries;
    int count;
    ZSPerformTable* next = nullptr;
};

struct ZSPerformRegistrar {
    explicit ZSPerformRegistrar(ZSPerformTable& table);
};

// Registers a constant array of entries for a class.
#define ZS_PERFORM_TABLE(T, side, array)                                                           \
    static ZSPerformTable zs_perform_table_##T##_##side{&T::classInfo, side, array,                \
                                                        int(sizeof(array) / sizeof(array[0]))};    \
    static ZSPerformRegistrar zs_perform_registrar_##T##_##side(zs_perform_table_##T##_##side)

// The number of object arguments of a selector name (its colons).
int zs_selector_arg_count(const char* name);

// The canonical name of a registered selector, null when no class offers an
// operation of that name. Selectors are compared by these pointers.
const char* zs_selector_named(const char* name);

// The implementation a receiver finds for a selector along its class chain:
// class-side tables for a class object, instance-side tables otherwise. Null
// when it has none.
ZSPerformImp zs_lookup_operation(ZSObject* receiver, const char* selector);

// Calls each operation registered for exactly this class and side.
void zs_each_operation(const ZSClass* cls, bool classSide, void (*fn)(const char* name, void* data),
                       void* data);

// Sends an operation by name. An object without it is forwarded to when it is
// a delegate; otherwise the send is an error on the receiver.
ZSObject* zs_perform(ZSObject* receiver, const char* selector, ZSObject* const* args, int count);

// Whether the receiver's class offers the operation.
bool zs_responds_to(ZSObject* receiver, const char* selector);

// t or null, the truth values of the interpreter.
inline ZSObject* zs_bool(bool b) { return b ? zs_t : nullptr; }

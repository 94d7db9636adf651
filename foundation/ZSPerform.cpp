// The tables of operations callable by name and the send through them.
#include "foundation/ZSPerform.h"

#include <cstring>

#include "foundation/ZSLDelegate.h"

static ZSPerformTable* zs_perform_tables = nullptr;

ZSPerformRegistrar::ZSPerformRegistrar(ZSPerformTable& table) {
    table.next = zs_perform_tables;
    zs_perform_tables = &table;
}

int zs_selector_arg_count(const char* name) {
    int n = 0;
    for (const char* p = name; *p; p++)
        if (*p == ':')
            n++;
    return n;
}

const char* zs_selector_named(const char* name) {
    const char* found = nullptr;
    // The last registered table comes first; the canonical pointer is the
    // first found, which is stable for the run.
    for (ZSPerformTable* t = zs_perform_tables; t; t = t->next)
        for (int i = 0; i < t->count; i++)
            if (std::strcmp(t->entries[i].name, name) == 0)
                found = t->entries[i].name;
    return found;
}

static ZSPerformImp lookup_in(const ZSClass* cls, bool classSide, const char* selector) {
    for (ZSPerformTable* t = zs_perform_tables; t; t = t->next) {
        if (t->cls != cls || t->classSide != classSide)
            continue;
        for (int i = 0; i < t->count; i++)
            if (t->entries[i].name == selector || std::strcmp(t->entries[i].name, selector) == 0)
                return t->entries[i].imp;
    }
    return nullptr;
}

ZSPerformImp zs_lookup_operation(ZSObject* receiver, const char* selector) {
    if (!receiver || !selector)
        return nullptr;
    bool classSide = receiver->zsClass() == &ZSClass::classInfo;
    const ZSClass* start = classSide ? static_cast<ZSClass*>(receiver) : receiver->zsClass();
    for (const ZSClass* c = start; c; c = c->super)
        if (ZSPerformImp imp = lookup_in(c, classSide, selector))
            return imp;
    // A class is an object too: the instance operations of ZSObject and of
    // ZSClass apply to it.
    if (classSide)
        for (const ZSClass* c = &ZSClass::classInfo; c; c = c->super)
            if (ZSPerformImp imp = lookup_in(c, false, selector))
                return imp;
    return nullptr;
}

void zs_each_operation(const ZSClass* cls, bool classSide, void (*fn)(const char*, void*),
                       void* data) {
    for (ZSPerformTable* t = zs_perform_tables; t; t = t->next)
        if (t->cls == cls && t->classSide == classSide)
            for (int i = 0; i < t->count; i++)
                fn(t->entries[i].name, data);
}

bool zs_responds_to(ZSObject* receiver, const char* selector) {
    return zs_lookup_operation(receiver, selector) != nullptr;
}

ZSObject* zs_perform(ZSObject* receiver, const char* selector, ZSObject* const* args, int count) {
    if (!receiver)
        return nullptr;
    if (ZSPerformImp imp = zs_lookup_operation(receiver, selector))
        return imp(receiver, args);
    if (ZSLDelegate* d = zs_cast<ZSLDelegate>(receiver))
        return d->forward(selector, args, count);
    receiver->error("does not recognize `%s'", selector);
}

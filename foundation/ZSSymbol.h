// Interned symbols with variable, function and property cells, the symbol
// table, the interpreter's start-up environment and the dynamic binding stack.
#pragma once

#include "foundation/ZSObject.h"

class ZSString;
class ZSDictionary;

class ZSSymbol : public ZSObject {
    ZS_CLASS(ZSSymbol, ZSObject)
public:
    enum : uint8_t { FunNone = 0, FunAutoload = 1, FunFunction = 2 };
    enum : uint8_t { VarUnbound = 0, VarValue = 1, VarClass = 2, VarNative = 3 };

    ZSRef<ZSObject> name; // a string, set once when interned
    // The variable cell: a value (kinds 1 and 2) or a native address (kind 3).
    union {
        ZSObject* object;
        void* address;
    } var_value = {nullptr};
    ZSRef<ZSObject> fun_value;
    ZSRef<ZSObject> properties; // a flat list key, value, ...
    int extra = 0;              // the type letter of a native variable
    const char* selector = nullptr;
    int sel_num_args = 0;
    unsigned ro_var : 1 = 0;
    unsigned ro_fun : 1 = 0;
    unsigned fvt : 4 = 0;
    unsigned vvt : 4 = 0;
    // For a native object variable: the class its values must belong to
    // (null for any object), so that typed native code never sees a stranger.
    const ZSClass* native_class = nullptr;

    // --- Interning ------------------------------------------------------------
    static ZSSymbol* symbolWithName(ZSObject* name);
    static ZSSymbol* symbolWithNameFunValue(ZSObject* name, ZSObject* fun);
    static ZSSymbol* symbolWithNameVarValue(ZSObject* name, ZSObject* value);
    static ZSSymbol* symbolWithNameConstantValue(ZSObject* name, ZSObject* value);
    ZSSymbol* initWithName(ZSObject* name);
    // The symbol table (null before the environment exists).
    static ZSDictionary* symbolTable();

    // --- Dynamic binding --------------------------------------------------------
    static int bindingLevel();
    static void popVarValues(int level);
    int pushVarValue(ZSObject* value);

    // Creates the environment once; later calls do nothing.
    static void initialize();

    ZSObject* symbolName() const { return name; }
    void setName(ZSObject* n) { name.set(this, n); }

    // --- Variable cell ----------------------------------------------------------
    ZSObject* varValue();
    void setVarValue(ZSObject* value);
    ZSObject* set(ZSObject* value) {
        setVarValue(value);
        return value;
    }
    void makunbound();
    bool boundp() const { return vvt != VarUnbound; }
    void setVarReadOnly(bool flag) { ro_var = flag; }
    void setFunReadOnly(bool flag) { ro_fun = flag; }
    void setCValue(void* address, const char* encoding);
    // A native object variable whose values must be of the class.
    void setCObject(ZSObject** address, const ZSClass* cls);

    // --- Function cell ----------------------------------------------------------
    ZSObject* funValue();
    void setFunValue(ZSObject* fun);
    ZSObject* fset(ZSObject* fun) {
        setFunValue(fun);
        return fun;
    }
    bool fboundp() const { return fvt == FunAutoload || fvt == FunFunction; }
    void autoload(ZSObject* argument);

    // --- Classes and selectors ----------------------------------------------------
    void setIsClass(ZSClass* cls);
    void setIsSelector(int count);
    bool mboundp() const { return selector != nullptr; }
    int selNumArguments();
    const char* selSelector();

    // --- Property list ----------------------------------------------------------
    ZSObject* get(ZSObject* key);
    ZSObject* put(ZSObject* key, ZSObject* value);
    ZSObject* propertyList() const { return properties; }

    // --- Root behaviour -----------------------------------------------------------
    int compare(ZSObject* other) override;
    ZSObject* equal(ZSObject* other) override { return other == this ? zs_t : nullptr; }
    bool symbolp() const override { return true; }
    void print(ZSObject* stream, bool quoted) override;
    ZSObject* eval() override { return varValue(); }
    ZSObject* evalWithArguments(ZSObject* args) override;
    void gcReference() override;
};

// One saved binding of the binding stack.
class ZSSymbolValue : public ZSObject {
    ZS_CLASS(ZSSymbolValue, ZSObject)
public:
    ZSRef<ZSSymbol> sym;
    ZSRef<ZSObject> val;
    unsigned unbound = 0;

    static ZSSymbolValue* symbolValueWithSymbol(ZSSymbol* sym);
    static ZSSymbolValue* symbolValueWithSymbolValue(ZSSymbol* sym, ZSObject* value);
    ZSSymbolValue* initWithSymbol(ZSSymbol* sym);
    ZSSymbolValue* initWithSymbolValue(ZSSymbol* sym, ZSObject* value);
    void restoreSymbolValue();
    void gcReference() override;
};

// symbolWithName: of a new string holding the characters.
ZSSymbol* intern_c_string(const char* name);

// The symbol t and nil as symbols (zs_t and zs_nil as objects).
inline ZSSymbol* zs_t_symbol() { return static_cast<ZSSymbol*>(zs_t); }
inline ZSSymbol* zs_nil_symbol() { return static_cast<ZSSymbol*>(zs_nil); }

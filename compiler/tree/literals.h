// Literals: numbers, strings (backed by the library's string constants),
// literal C text as an expression of a given type and as a statement.
#pragma once

#include "compiler/tree/node.h"

class ZSNumber;
class VNKStringCST;

class KLCNumberCST final : public KLCExpr {
    ZS_CLASS(KLCNumberCST, KLCExpr)
public:
    // A foundation number or the literal's text.
    ZSRef<ZSObject> value_;

    static KLCNumberCST* numberWithValue(ZSObject* value, KLCType* type);
    // A foundation number as an expression: typed by its letter ("l" gets
    // the suffix L but no type), written with L or LL by its letter.
    static KLCNumberCST* numberWithNumber(ZSNumber* number);
    KLCNumberCST* initWithValue(ZSObject* value, KLCType* type);
    KLCNumberCST* asNumberCST() override { return this; }
    bool constantp() override { return true; }
    KLCTop* value() override { return this; }
    ZSObject* literal() const { return value_; }
    ZSObject* outputValue();
    ZSObject* result() override { return outputValue(); }
    void description(ZSObject* stream) override;
    void gcReference() override;
};

class KLCStringCST final : public KLCExpr {
    ZS_CLASS(KLCStringCST, KLCExpr)
public:
    ZSRef<VNKStringCST> structure_;

    KLCStringCST* initWithStructure(VNKStringCST* constant);
    VNKStringCST* structure() const { return structure_; }
    bool constantp() override { return true; }
    ZSObject* outputReference() override;
    ZSObject* result() override { return outputReference(); }
    // The extern of the constant, once, and its entry for the info file.
    KLCTop* precompile() override;
    void gcReference() override;
};

class KLCForeignExpr : public KLCExpr {
    ZS_CLASS(KLCForeignExpr, KLCExpr)
public:
    ZSRef<ZSString> output_;

    static KLCForeignExpr* foreignWithType(KLCType* type, ZSString* text);
    KLCForeignExpr* initWithType(KLCType* type, ZSString* text);
    ZSObject* outputReference() override { return output_; }
    ZSObject* result() override { return output_; }
    void gcReference() override;
};

// Literal C text written as a statement, unchanged after the prefix.
class KLCAsm final : public KLCForeignExpr {
    ZS_CLASS(KLCAsm, KLCForeignExpr)
public:
    static KLCAsm* asmWithType(KLCType* type, ZSString* text);
    void compileStatement() override;
};

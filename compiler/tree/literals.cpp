/*
 * Turns literals into C text. A number is formatted on demand, with a suffix that depends on its
 * encoding and the node's type; a string is written as the name of a library constant, which its
 * precompile step declares first; foreign text passes through unchanged, either as an expression
 * or as a statement.
 */
#include "compiler/tree/literals.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "compiler/tree/metas.h"
#include "compiler/tree/types.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSString.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCNumberCST);
ZS_DEFINE_CLASS(KLCStringCST);
ZS_DEFINE_CLASS(KLCForeignExpr);
ZS_DEFINE_CLASS(KLCAsm);

// --- Numbers -----------------------------------------------------------------

KLCNumberCST* KLCNumberCST::numberWithValue(ZSObject* value, KLCType* type) {
    return gcAlloc<KLCNumberCST>()->initWithValue(value, type);
}

KLCNumberCST* KLCNumberCST::numberWithNumber(ZSNumber* number) {
    return numberWithValue(number, klc_number_type(number->encoding()));
}

KLCNumberCST* KLCNumberCST::initWithValue(ZSObject* value, KLCType* type) {
    initWithType(type);
    value_.set(this, value);
    return this;
}

// A number of the foundation as C text: integers in decimal (a byte number
// prints as its character), floating numbers with every digit they hold.
static ZSObject* c_number(ZSNumber* number) {
    // Nine significant digits identify a float and seventeen a double, so 0.1 prints as
    // 0.100000001 or 0.10000000000000001 and reads back as the same value. The longest result, a
    // double with sign and three-digit exponent, takes 24 characters and fits the buffer.
    char text[40];
    switch (number->encoding()) {
    case 'f':
        snprintf(text, sizeof text, "%.9g", double(number->floatValue()));
        break;
    case 'd':
        snprintf(text, sizeof text, "%.17g", number->doubleValue());
        break;
    default:
        snprintf(text, sizeof text, "%lld", number->longLongValue());
        break;
    }
    return ZSString::stringWithCString(text);
}

ZSObject* KLCNumberCST::outputValue() {
    ZSNumber* number = zs_cast<ZSNumber>(value_);
    // A value that is not a foundation number is the literal's own text and is kept as written,
    // apart from a possible LL suffix below.
    ZSObject* text = number ? c_number(number) : value_.get();
    // The encoding is tested before the node's type, so such a number gets a single L even when
    // the node is typed as KLC_LONG, where 5 would otherwise become 5LL.
    if (number && number->encoding() == 'l') return vnk_format("%@L", text);
    // C has no negative constants: the smallest long is the negation of a
    // constant that does not fit, which the C compiler warns of.
    if (number && type_ == basic_types[KLC_LONG] && strchr("cCsSiIqQ", number->encoding()) &&
        number->longLongValue() == INT64_MIN)
        return ZSString::stringWithCString("(-9223372036854775807LL - 1)");
    if (type_ == basic_types[KLC_LONG]) return vnk_format("%@LL", text);
    return text;
}

void KLCNumberCST::description(ZSObject* stream) {
    KLCExpr::description(stream);
    formac(stream, " %@", value_.get());
}

void KLCNumberCST::gcReference() {
    value_.mark();
    Super::gcReference();
}

// --- Strings -------------------------------------------------------------------

KLCStringCST* KLCStringCST::initWithStructure(VNKStringCST* constant) {
    initWithType(byte_string_type);
    structure_.set(this, constant);
    return this;
}

ZSObject* KLCStringCST::outputReference() { return structure_->outputReferenceName(); }

KLCTop* KLCStringCST::precompile() {
    if (declarationOutputp()) return this;
    setDeclarationOutputP(true);
    // The constant is filed under its string; the entry is made only when a node is precompiled,
    // so a literal that never gets that far is not listed.
    vnk_locked(string_constant_table, ZSDictionary::dictionary)
        ->setObject(structure_, structure_->string());
    if (!type_) setType(byte_string_type);
    KLCExpr::precompile();
    klc_emit("extern %@ %@;\n", type_->outputTypeName(), structure_->outputReferenceName());
    return this;
}

void KLCStringCST::gcReference() {
    structure_.mark();
    Super::gcReference();
}

// --- Literal C text ------------------------------------------------------------

KLCForeignExpr* KLCForeignExpr::foreignWithType(KLCType* type, ZSString* text) {
    return gcAlloc<KLCForeignExpr>()->initWithType(type, text);
}

KLCForeignExpr* KLCForeignExpr::initWithType(KLCType* type, ZSString* text) {
    KLCExpr::initWithType(type);
    output_.set(this, text);
    return this;
}

void KLCForeignExpr::gcReference() {
    output_.mark();
    Super::gcReference();
}

KLCAsm* KLCAsm::asmWithType(KLCType* type, ZSString* text) {
    // Allocated here and not through foreignWithType, which would create a plain KLCForeignExpr
    // without the statement form below.
    KLCAsm* node = gcAlloc<KLCAsm>();
    node->initWithType(type, text);
    return node;
}

// No semicolon is added, unlike for an invocation, so the text has to bring its own.
void KLCAsm::compileStatement() { klc_emit("%@%@", nl(), output_.get()); }

#include "compiler/tree/literals.h"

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

ZSObject* KLCNumberCST::outputValue() {
    ZSNumber* number = zs_cast<ZSNumber>(value_);
    if (number && number->encoding() == 'l') return vnk_format("%@L", number);
    if (type_ == basic_types[KLC_LONG]) return vnk_format("%@LL", value_.get());
    return value_;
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
    KLCAsm* node = gcAlloc<KLCAsm>();
    node->initWithType(type, text);
    return node;
}

void KLCAsm::compileStatement() { klc_emit("%@%@", nl(), output_.get()); }

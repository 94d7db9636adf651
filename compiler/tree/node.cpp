/*
 * Gives tree nodes their common behaviour: a source location, default type comparisons, and the
 * prefix that starts each emitted statement. A node takes its location when initialised, and nl()
 * compares it with the last one written, kept in the shared line_prefix, to decide whether the
 * output needs new position information. Expressions add a type and default handling of assignment
 * targets, while operations without a sensible default end in KLC_ABSTRACT.
 */
#include "compiler/tree/node.h"

#include <cstring>

#include "compiler/tree/helpers.h"
#include "compiler/tree/types.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCTop);
ZS_DEFINE_CLASS(KLCExpr);
ZS_DEFINE_CLASS(KLCError);

// --- Location and qualifiers -------------------------------------------------

KLCTop* KLCTop::init() { return initWithLine(::current_line, ::current_file_name); }

KLCTop* KLCTop::initWithLine(int line, ZSObject* file) {
    line_number = line;
    filename_.set(this, file);
    return this;
}

void KLCTop::refreshLocation() { initWithLine(::current_line, ::current_file_name); }

// A null node leaves the present location in place.
KLCTop* KLCTop::getLocationFrom(KLCTop* node) {
    if (node) initWithLine(node->line_number, node->filename_);
    return this;
}

// --- Operations a node class must provide ------------------------------------

ZSCons* KLCTop::resolveWithExpected(ZSCons*, KLCType*, KLCMeta*, const int*, int) {
    KLC_ABSTRACT();
}
ZSObject* KLCTop::result() { KLC_ABSTRACT(); }
ZSObject* KLCTop::outputReference() { KLC_ABSTRACT(); }
bool KLCTop::checkProperArgument(KLCMethod*) { KLC_ABSTRACT(); }
ZSObject* KLCTop::outputDeclaration(ZSObject*) { KLC_ABSTRACT(); }
void KLCTop::compileAssignment(KLCTop*) { KLC_ABSTRACT(); }
void KLCTop::compileAssignmentToTuple(KLCTop*) { KLC_ABSTRACT(); }
void KLCTop::dumpInfo(ZSObject*) { KLC_ABSTRACT(); }
ZSString* KLCTop::typeName() { KLC_ABSTRACT(); }
ZSString* KLCTop::outputTypeName() { KLC_ABSTRACT(); }
ZSString* KLCTop::frobnicatedName() { KLC_ABSTRACT(); }
ZSString* KLCTop::typeInfo() { KLC_ABSTRACT(); }
int KLCTop::matchesConvertibly(KLCType*) { KLC_ABSTRACT(); }
KLCType* KLCTop::itsClass() { KLC_ABSTRACT(); }
KLCType* KLCTop::instance() { KLC_ABSTRACT(); }

// --- Type defaults -------------------------------------------------------------

KLCType* KLCTop::matchesExactly(KLCType* type) { return type && type == asType() ? type : nullptr; }
// The null test matters for a node whose asType() is null: without it, such a node would accept a
// missing type.
bool KLCTop::validCastTo(KLCType* type) { return type && type == asType(); }
// A one-element tuple type and its element are equal both ways.
KLCType* KLCTop::equalType(KLCType* type) {
    if (!type) return nullptr;
    if (type == asType()) return type;
    KLCTypeTuple* tuple = type->asTypeTuple();
    // A match through a one-element tuple returns the node's own type, not the tuple. Callers can
    // use the result as a yes or no answer.
    return tuple && tuple->elementCount() == 1 && tuple->elementAt(0)->equalType(asType())
               ? asType()
               : nullptr;
}

// The tuple must not be null. Only a tuple of exactly one element can equal a plain type.
KLCType* KLCTop::equalTypeTuple(KLCTypeTuple* tuple) {
    if (tuple->elementCount() != 1) return nullptr;
    KLCType* element = tuple->elementAt(0);
    return element && element->equalType(asType()) ? asType() : nullptr;
}

// A negative depth means the path is used up and the node itself is meant. A plain node has no
// elements to descend into, so other depths give null.
KLCType* KLCTop::typeAt(int depth, const int*) { return depth < 0 ? asType() : nullptr; }

// --- Printing ----------------------------------------------------------------

void KLCTop::description(ZSObject* stream) {
    formac(stream, " %@:%d", filename_.get(), line_number);
}

void KLCTop::print(ZSObject* stream, bool) {
    formac(stream, "(%s %lx", zsClass()->name, (unsigned long)(uintptr_t)this);
    description(stream);
    formac(stream, ")");
}

void KLCTop::gcReference() {
    filename_.mark();
    Super::gcReference();
}

// --- The statement prefix ------------------------------------------------------

namespace {
// The last place written to the output, with cached prefix strings. The file is locked while it is
// remembered.
struct LinePrefix {
    ZSObject* last_output_file = nullptr;
    int last_output_line = 0;
    ZSVector* indent_prefixes = nullptr;
    ZSString* blank = nullptr;
};
LinePrefix line_prefix;

// The longest indentation, in blanks.
constexpr int kMaxIndent = 53;

// Two missing files count as the same; otherwise equal names match even when they are different
// objects.
bool same_file(ZSObject* a, ZSObject* b) { return a == b || (a && b && a->equal(b)); }

ZSString* blank() {
    if (!line_prefix.blank) {
        line_prefix.blank = ZSString::stringWithCString(" ");
        line_prefix.blank->gcLock();
    }
    return line_prefix.blank;
}
} // namespace

// Forgets the position only; the cached indentation and blank strings stay valid for the next
// output.
void klc_reset_line_prefix() {
    if (line_prefix.last_output_file) line_prefix.last_output_file->gcUnlock();
    line_prefix.last_output_file = nullptr;
    line_prefix.last_output_line = 0;
}

// Returns the text to put before a statement. Readable output gets a newline and indentation;
// otherwise the node's position is emitted directly and a blank is returned. That order works
// because a caller passing nl() to klc_emit has it evaluated before klc_emit writes its own text.
ZSObject* KLCTop::nl() {
    if (readable_c) {
        ZSVector* prefixes = vnk_locked(line_prefix.indent_prefixes, ZSVector::vector);
        int level = indent_level < 0 ? 0 : indent_level;
        // Levels may be asked for in any order, so the gap is filled with nulls and each string is
        // built on first use.
        while (prefixes->length() <= level)
            prefixes->addElement(nullptr);
        if (!prefixes->_elementAtIndex(level)) {
            // Level 3 gives 6 blanks, while level 30 would give 60 and is cut to 53.
            int blanks = 2 * level < kMaxIndent ? 2 * level : kMaxIndent;
            char text[kMaxIndent + 2];
            text[0] = '\n';
            memset(text + 1, ' ', size_t(blanks));
            // The length is passed explicitly and counts the newline, so the text needs no
            // terminator.
            prefixes->_replaceElementAtIndex(level, ZSString::stringWithCString(text, blanks + 1));
        }
        return prefixes->_elementAtIndex(level);
    }
    if (line_number != line_prefix.last_output_line ||
        !same_file(filename_, line_prefix.last_output_file))
        outputLineDirective();
    return blank();
}

// Never writes a line directive, so the output position stays as it was.
ZSObject* KLCTop::nlPlain() { return readable_c ? nl() : blank(); }

void KLCTop::outputLineDirective() {
    bool sameFile = same_file(filename_, line_prefix.last_output_file);
    int gap = line_number - line_prefix.last_output_line;
    if (sameFile && (gap == 1 || gap == 2)) {
        for (; gap > 0; --gap)
            klc_emit("\n");
        line_prefix.last_output_line = line_number;
        return;
    }
    if (sameFile && gap == 0) return;
    // The remembered file is kept alive: node locations may be the only
    // other holders.
    if (filename_.get() != line_prefix.last_output_file) {
        // The new file is locked before the old one is released.
        if (filename_) filename_->gcLock();
        if (line_prefix.last_output_file) line_prefix.last_output_file->gcUnlock();
        line_prefix.last_output_file = filename_;
    }
    line_prefix.last_output_line = line_number;
    if (line_number != 0) klc_emit("\n# %d %#\n", line_number, filename_.get());
}

// --- KLCExpr -------------------------------------------------------------------

KLCExpr* KLCExpr::exprWithType(KLCType* type) { return gcAlloc<KLCExpr>()->initWithType(type); }

KLCExpr* KLCExpr::initWithType(KLCType* type) {
    init();
    setType(type);
    return this;
}

// An expression without a type counts as one element; only the type at index 0 of basic_types
// counts as none.
int KLCExpr::flatElementCount() { return type_ && type_ == basic_types[0] ? 0 : 1; }

// Precompiling a type may yield another type object, so the result is stored back.
KLCTop* KLCExpr::precompile() {
    if (type_) setType(type_->precompile());
    return this;
}

ZSCons* KLCExpr::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                     const int* path, int index) {
    return filter_expected_types(type(), expected, cast, context, path, index);
}

// Returns the offending node, or null if it can be assigned to. The shared any_type_expression is
// accepted as a target, and compileAssignment emits nothing for it.
KLCTop* KLCExpr::lhsInvalid() { return this == any_type_expression ? nullptr : this; }

void KLCExpr::compileAssignment(KLCTop*) {
    if (this == any_type_expression) return;
    error_at(this, "invalid lhs (should have been caught earlier)");
}

void KLCExpr::compileAssignmentToTuple(KLCTop* tuple) {
    // A one-element tuple is the same as its element, so it is assigned directly. A null tuple, or
    // any other number of elements, is an error.
    ZSVector* elements = tuple ? tuple->tupleElements() : nullptr;
    if (elements && elements->length() == 1) {
        compileAssignment(static_cast<KLCTop*>(elements->_elementAtIndex(0)));
        return;
    }
    error_at(this, "invalid rhs (should have been caught earlier)");
}

ZSString* KLCExpr::exprName() {
    return ZSString::stringWithCString("*** klcexpr unimplemented name ***");
}

void KLCExpr::gcReference() {
    type_.mark();
    Super::gcReference();
}

// --- KLCError ------------------------------------------------------------------

void KLCError::startUp() {
    // Repeated calls keep the first object, so pointer comparisons with it stay valid. The lock
    // keeps it alive, since a global variable alone may not be seen by the collector.
    if (shared_error_expression) return;
    shared_error_expression = gcAlloc<KLCError>();
    shared_error_expression->init();
    shared_error_expression->gcLock();
}

void KLCError::compile() { internal_error("-compile invoked of error object"); }

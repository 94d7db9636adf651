// The helpers with which the parser and the tree's own lowering build
// statements: qualifier names, descriptions of invocations, the typed
// assignment that every lowering step stores a value with (tuples included),
// temporaries and zero values, the appending of statements to the current
// block, and the builders of invocations that wait for overload resolution.
#pragma once

#include <cstdint>

class ZSEnumerator;
class ZSObject;
class ZSString;
class ZSVector;
class KLCTop;
class KLCType;
class KLCCompound;
class KLCMeta;

// The interned variable name (a getter's name) and "set_NAME".
ZSString* getter_name(ZSString* variable);
ZSString* setter_name(ZSString* variable);

// The word of the one qualifier the bits hold ("none" for no bit); bits that
// name more than one qualifier are a broken invariant.
ZSString* qualifier_name(uint32_t bits);
// Clears, with the warning "inapplicable %@ qualifier ignored", each group of
// given qualifiers that the allowed bits do not admit; answers the rest.
uint32_t drop_inapplicable_qualifiers(uint32_t given, uint32_t allowed);

// The descriptions of the enumerated types (of the variables' types unless
// `types`), after skipping `skip` of them, ", "-separated; "void" for none.
ZSString* describe_enumerated_types(ZSEnumerator* items, int skip, bool types);
// "SEP`PART' <TYPE>" per name part while arguments remain, else "SEP`PART'".
ZSString* arguments_description(ZSVector* parts, ZSVector* arguments);

// Appends the node to the current block (which precompiles it).
void add_statement(KLCTop* node);
// The block whose statements a lowered expression writes where it is
// compiled: the expression itself or the operand of the casts around it;
// null for any other expression.
KLCCompound* block_written_by(KLCTop* lowered);
// Appends a lowered expression to the current block; answers what reads its
// value afterwards, without writing the expression's C again.
KLCTop* append_lowered(KLCTop* lowered);
// Resolves the expression in void context, lowers it into the current block
// and answers its value.
KLCTop* elaborate_statement(KLCTop* expr);
// Declares the variable in the current block; answers it.
KLCTop* add_variable_to_compound(KLCTop* variable);

// A temporary for a value of the type: a tuple of temporaries for a tuple
// type. A reusable one comes from the current block's free temporaries; any
// other is declared in the body of the current method and never reused.
KLCTop* temporary_for_type(KLCType* type, bool reusable);
KLCTop* single_temporary_for_type(KLCType* type, bool reusable);
KLCTop* tuple_temporary_for_type(KLCType* type, bool reusable);
// The zero of the type ("0", or a tuple of zeros).
KLCTop* default_value_for_type(KLCType* type);
// Appends lhs = rhs to the current block, checking and casting each element
// of a tuple separately; answers the lhs.
KLCTop* add_typed_assignment(KLCTop* lhs, KLCTop* rhs);
// The expression, cast to the type when both are different object types.
KLCTop* cast_if_needed(KLCTop* expr, KLCType* type);

// Invocations to be resolved among the overloads, sent from the current
// class. `parts` is a list of (name part . argument) or one bare name part;
// `confined` the super a super invocation is confined to, or null.
KLCTop* make_invocation(KLCTop* receiver, ZSObject* parts, bool super, KLCMeta* confined);
KLCTop* make_one_part_invocation(KLCTop* receiver, ZSString* part, KLCTop* argument);
// Operators are class operations of the current class.
KLCTop* make_unary_operator_invocation(ZSString* op, KLCTop* operand);
KLCTop* make_binary_operator_invocation(ZSString* op, KLCTop* lhs, KLCTop* rhs);

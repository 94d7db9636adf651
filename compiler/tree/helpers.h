// Plain functions the tree and the parser share: interning of names, the
// descriptions of types and methods in messages, the default typing of a
// node of known type, and the resolution of a whole expression.
#pragma once

class ZSCons;
class ZSObject;
class ZSString;
class ZSVector;
class KLCTop;
class KLCType;
class KLCMeta;
class KLCMethod;

// The member of identifier_set equal to the string; the string itself,
// added, when there is none.
ZSString* unique_identifier(ZSString* name);
ZSString* unique_identifier(const char* name);

// "any reference type", a meta's description, "(A, B)" for tuples, else the
// type's name.
ZSString* type_description(KLCTop* type);
// "A", "A and B", "A, B, and C".
ZSString* type_list_description(ZSCons* types);
// The types of a method's arguments after the implicit ones, ", "-separated;
// "void" when none remain.
ZSString* describe_argument_types(ZSVector* arguments, int implicit);
// "<RETURN> `NAME' <ARGUMENTS>", with " implemented by META" on request.
ZSString* method_description(KLCMethod* method, bool withClass);

// The default typing of a node of type t: the expected types (whole) whose
// type at the node's position accepts t, in order; (t) without expected
// types; null without a type.
ZSCons* filter_expected_types(KLCType* type, ZSCons* expected, KLCType* cast, KLCMeta* context,
                              const int* path, int index);
// Types a whole expression, reporting when no unique type results.
KLCTop* resolve_expression_type(KLCTop* expr, ZSCons* expected, KLCType* cast, KLCMeta* context);

// A list of the objects, in order.
ZSCons* klc_list(ZSObject* a);

// The builders the grammar's rules of method bodies call beside the tree's
// construction helpers: methods, blocks, local variables, returns, control
// statements, names, tuples and the condition-handling forms. Each takes and
// answers tree nodes; null stands for "nothing built" and passes through.
#pragma once

#include <cstdint>

#include "compiler/tree/construction.h"

class ZSCons;
class KLCMethod;

// --- Methods -----------------------------------------------------------------
// A method written in the language (one bare name, or a list of (part .
// (argument . default))); null when an argument could not be declared.
KLCMethod* fe_new_method(ZSString* name, ZSCons* parts, KLCType* returnType);
void fe_set_return_variables(KLCMethod* method, KLCTop* names);
void fe_set_condition(KLCMethod* method, bool pre, KLCTop* condition);
ZSObject* fe_method_foreign(KLCMethod* method);
void fe_set_method_foreign(KLCMethod* method, ZSObject* foreign);
// The start and the end of a body: the return value, the contract.
void fe_begin_body(KLCMethod* method);
void fe_end_body(KLCMethod* method);
void fe_compile_method(KLCMethod* method);

// --- Blocks and statements ---------------------------------------------------
KLCTop* push_compound();
KLCTop* pop_compound();
// A completed statement becomes its block's value.
void fe_statement_done(KLCTop* value);
void declare_local_with_init(KLCTop* variable, KLCType* type, KLCTop* value);
KLCTop* declare_local_variable(ZSString* name, KLCType* type, KLCTop* value);
KLCTop* make_return(int kind, KLCTop* value);

// --- Control -----------------------------------------------------------------
KLCTop* fe_new_conditional();
void fe_conditional_part(KLCTop* conditional, int which, KLCTop* part);
// A new loop inside the current block, made current.
KLCTop* fe_new_loop();
void fe_loop_condition(KLCTop* loop, KLCTop* condition, bool atEnd);
void fe_loop_end(KLCTop* loop);
// The block's container made current again; answers it.
KLCTop* fe_leave_block(KLCTop* block);
void fe_set_block_value(KLCTop* block, KLCTop* value);
KLCTop* fe_jump(bool isBreak, KLCTop* value);

// --- Expressions -------------------------------------------------------------
KLCTop* fe_assignment(KLCTop* lhs, KLCTop* rhs);
// lhs op= rhs; a null rhs is the number 1 (++ and --).
KLCTop* fe_modify(KLCTop* lhs, KLCTop* rhs, int op, bool post);
KLCTop* fe_old(KLCTop* expr);
KLCTop* fe_ite(KLCTop* condition, KLCTop* thenPart, KLCTop* elsePart);
KLCTop* fe_cast(KLCTop* expr, KLCType* type);
KLCTop* fe_self_argument();
// A name inside a body: a variable, an entity of the class, an identifier
// resolved later, or an invented local.
KLCTop* fe_identifier(ZSString* name);
// Tuples: a new tuple of one element, an element appended, the finished
// tuple (its only element when it has one).
KLCTop* fe_tuple(KLCTop* first);
KLCTop* fe_tuple_append(KLCTop* tuple, KLCTop* element);
KLCTop* fe_tuple_value(KLCTop* tuple);
// A tuple of names (arguments or return values).
KLCTop* fe_name_tuple(ZSCons* names);

// --- Condition handling ---------------------------------------------------------
KLCTop* fe_catch_start(ZSCons* tags);
KLCTop* fe_bind_start();
KLCTop* fe_bind_handlers(ZSCons* handlers);
KLCTop* fe_bind_end(KLCTop* bind, KLCTop* body);
KLCTop* fe_unwind(ZSCons* protection, KLCTop* body);

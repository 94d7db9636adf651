/* The parser of source files: LALR(1) and reentrant, since the files of a
   class met for the first time are read and parsed in the middle of a
   reduction (or of a scanner action) of the file that names it. Actions
   build the declarations and, while C is written, the method bodies. */

%code requires {
#include "compiler/frontend/frontend.h"
}

%code {
#include <cstring>
#include <new>
#include <string>

#include "compiler/frontend/bodies.h"
#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/literals.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/operators.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/types.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

int klc_lex(ZSObject** lval, KLCParse* ctx);
static void klc_error(KLCParse* ctx, const char* msg);
static void parse_error(KLCParse* ctx, const char* msg);

// The parser's stack: 200 entries at first, doubling, 10000 at most.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

template <class T> static T* as(ZSObject* o) { return static_cast<T*>(o); }
static ZSString* str(ZSObject* o) { return static_cast<ZSString*>(o); }
static KLCTop* node(ZSObject* o) { return static_cast<KLCTop*>(o); }
static KLCType* type(ZSObject* o) { return static_cast<KLCType*>(o); }
static ZSCons* list(ZSObject* o) { return static_cast<ZSCons*>(o); }
static VNKMeta* vmeta(ZSObject* o) { return static_cast<VNKMeta*>(o); }
static ZSObject* num(int n) { return ZSNumber::numberWithInt(n); }
static int val(ZSObject* o) { return o ? static_cast<ZSNumber*>(o)->intValue() : 0; }
static ZSString* kw(const char* text) { return unique_identifier(text); }
static bool compiling() { return c_output && error_count + total_errors == 0; }

// The list with the element appended (a new list when null).
static ZSObject* append(ZSObject* l, ZSObject* element) {
    ZSCons* cell = ZSCons::cons(element, nullptr);
    if (!l) return cell;
    list(l)->nconc(cell);
    return l;
}
static ZSObject* join(ZSObject* a, ZSObject* b) {
    if (!a) return b;
    list(a)->nconc(b);
    return a;
}
// The internal name of the first class of a TYPE token's candidates.
static ZSString* first_class_name(ZSObject* candidates) {
    VNKMeta* m = zs_cast<VNKMeta>(as<ZSVector>(candidates)->_elementAtIndex(0));
    return m ? m->vnkName()->internal() : nullptr;
}
static ZSObject* resolve_class(ZSString* unitName, ZSObject* candidates) {
    return find_class_reference(unitName, current_unit, as<ZSVector>(candidates));
}
// A class named in a super list that no loaded unit has.
static ZSObject* invent_class(ZSString* unitName, ZSString* name) {
    VNKUnit* unit = vnk_missing_unit;
    if (unitName) {
        error("inventing class `%@.%@'", unitName, name);
        unit = VNKUnit::unitNamed(unitName);
        if (!unit) {
            error("unknown unit `%@'", unitName);
            unit = vnk_missing_unit;
        }
    } else {
        error("inventing class `%@'", name);
    }
    return unit->metaWithName(name);
}
// A block in an expression outside every method body (a pre- or
// postcondition, an argument's default value, a constant's value) has no
// body to take its statements, which are lowered as they are read: it is an
// error, and what it holds is read as a skipped body is, building nothing.
// Answers the mark that end_outside_block expects, or null inside a body.
static ZSObject* begin_outside_block(KLCParse* ctx) {
    if (current_compound) return nullptr;
    if (!ctx->skip_body) error("block outside method body");
    ++ctx->skip_body;
    return KLCError::sharedError();
}
static ZSObject* end_outside_block(KLCParse* ctx) {
    --ctx->skip_body;
    return ctx->skip_body ? nullptr : KLCError::sharedError();
}
// The block of a statement ("{...}", a for loop and its parts): none while
// a body or an outside block is read without being built. Outside a body
// the container would be the method being declared, whose body the block
// would become.
static KLCTop* push_statement_block(KLCParse* ctx) {
    return ctx->skip_body ? nullptr : push_compound();
}
// An empty pair of parentheses reads as null. Where a value is needed (an
// operand, a condition, a receiver, an argument, a catch tag) that is the
// error "missing expression", and the shared error expression takes its
// place; in a body skipped for its declarations nothing is said.
static ZSObject* operand(KLCParse* ctx, ZSObject* value) {
    if (value || ctx->skip_body) return value;
    error("missing expression");
    return KLCError::sharedError();
}
// The invocation of operator K on operands that must be there.
static ZSObject* unary(KLCParse* ctx, int k, ZSObject* a) {
    return make_unary_operator_invocation(operator_names[k], node(operand(ctx, a)));
}
static ZSObject* binary(KLCParse* ctx, int k, ZSObject* a, ZSObject* b) {
    return make_binary_operator_invocation(operator_names[k], node(operand(ctx, a)),
                                           node(operand(ctx, b)));
}
// Qualifiers, foreign text and the method made current (after the header).
static void finish_method_header(uint32_t qualifiers, ZSObject* foreign, KLCMethod* method) {
    qualifiers = drop_inapplicable_qualifiers(qualifiers, 0x7e);
    if (method && current_meta) {
        ZSObject* classForeign = klc_meta(current_meta)->foreign();
        if (!foreign) {
            foreign = classForeign;
        } else if (classForeign) {
            if (foreign->equal(classForeign))
                warning("repeated foreign qualifier");
            else
                error("foreign %# differs from class' %#", foreign, classForeign);
        }
    }
    if (method) {
        method->setQualifiers(qualifiers);
        if (foreign) {
            if (method->deferredp())
                error("deferred method can't be foreign");
            else
                fe_set_method_foreign(method, foreign);
        }
    }
    current_method = method;
}
}

%define api.pure full
%define api.prefix {klc_}
%define api.token.prefix {TOK_}
%define api.value.type {ZSObject*}
%define parse.error custom
%param {KLCParse* ctx}

/* Conflicts left to bison's default, shift, each intended (42):
   the operand of return, "=", break and continue is optional, and inside an
   invocation's brackets the 14 tokens that may start an operand may also be
   a name part (the keywords id, class, instance, return, break, continue,
   catch, bind, unwind, void, nil, a class name, a name, a basic type name):
   `[break x]' takes x as the operand, in each of the three states (after
   return-kind, break and continue). Every other conflict is settled by the
   precedence below: a missing operand, the body of catch, bind and unwind
   and an if without else (LOWEST) give way to what follows. */
%expect 42

%token CLASS END EXTENSION EXTERN IMPLEMENTATION INSTANCE INTERFACE POSING RECEIVER SUPER
%token CONST LOCAL OLD IF ELSE DO FOR WHILE BREAK CONTINUE RETURN PRE POST PUBLIC PRIVATE
%token PROTECTED MUTABLE STATIC DEFERRED REDEFINE REDECLARE CATCH BIND UNWIND DYNAMIC
%token EQ GE LE NE AND OR IMPLIES SHL SHR LSR TYPEDEF VOID NIL PLUSPLUS MINMIN ASSIGN
%token STRING_CST IDENTIFIER NUMBER TYPE BASIC_TYPE C_LITERAL
%token ';' ',' '{' '=' '?' ':' '<' '>' '^' '|' '&' '+' '-' '*' '/' '%' '~' '!' '[' '}'
%token '(' ')' ']' '.'

/* Loosest first. */
%precedence LOWEST
%precedence ELSE
%precedence '=' ASSIGN
%right '?' ':'
%left IMPLIES
%left OR
%left AND
%left '<' LE EQ NE GE '>'
%left '^'
%left '|'
%left '&'
%left SHL SHR LSR
%left '+' '-'
%left '*' '/' '%'
%precedence UNARY_MINUS '~' '!' OLD
%precedence '['

%initial-action {
    // Every slot the collector may see holds an object or null.
    *yyvsp = nullptr;
    yylval = nullptr;
    ctx->value_bottom = &yyvs;
    ctx->value_top = &yyvsp;
    ctx->lookahead = &yylval;
}

%%

/* A file: extension scopes and C blocks. */

file
    : %empty
        { $$ = nullptr; }
    | file file_element
    ;

file_element
    : interface_head decl_list END
        { end_extension_scope(false); $$ = nullptr; }
      semicolon
    | implementation_head
        {
            // A head that named no class has no extension to compile.
            if (c_output)
                if (KLCExtension* ext = klc_extension(current_extension)) ext->startCompile();
            $$ = nullptr;
        }
      def_list END
        { end_extension_scope(true); $$ = nullptr; }
      semicolon
    | C_LITERAL
        { if (c_output) node($1)->compileStatement(); }
    ;

/* interface|implementation [extern] qualifiers class|instance NAME
   [extension NAME] [: supers] [{ variables }] */

interface_head
    : INTERFACE foreign_opt qualifiers_opt side new_class_name extension_opt
        {
            begin_extension_scope(vmeta($5), str($6), $4, $2, val($3), false);
            $$ = nullptr;
        }
      colon_super_list_opt
        { add_implicit_supers(); $$ = nullptr; }
      object_variables_opt
    ;

implementation_head
    : IMPLEMENTATION foreign_opt qualifiers_opt side new_class_name extension_opt
        {
            begin_extension_scope(vmeta($5), str($6), $4, $2, val($3), true);
            $$ = nullptr;
        }
      colon_super_list_opt
        { add_implicit_supers(); $$ = nullptr; }
      object_variables_opt
    ;

side
    : CLASS
        { $$ = num(1); }
    | INSTANCE
        { $$ = nullptr; }
    ;

/* { [local] qualifiers TYPE a, b; qualifiers const NAME = EXPR; } */

object_variables_opt
    : %empty
        { $$ = nullptr; }
    | '{'
        {
            if (current_meta) klc_meta(current_meta)->setStatep();
            $$ = nullptr;
        }
      object_variables '}'
    ;

object_variables
    : %empty
        { $$ = nullptr; }
    | object_variables object_variable semicolon
    ;

object_variable
    : qualifiers_opt entity_type identifier_list
        { if ($2) declare_object_variables(val($1), type($2), list($3), false); }
    | LOCAL qualifiers_opt entity_type identifier_list
        { if ($3) declare_object_variables(val($2), type($3), list($4), true); }
    | qualifiers_opt CONST IDENTIFIER '=' expr
        { if (declaration_scope != 2) declare_constant(val($1), str($3), node($5)); }
    ;

/* Types: basic, tuple (T, U), class names, id, class(T), instance(T). */

entity_type
    : BASIC_TYPE
    | tuple_type
    | object_type
    ;

return_type
    : VOID
        { $$ = basic_types[KLC_VOID]; }
    | DYNAMIC
        { $$ = dynamic_type; }
    | entity_type
    ;

argument_type
    : DYNAMIC
        { $$ = dynamic_type; }
    | entity_type
    ;

object_type
    : class_name
        { $$ = klc_meta(vmeta($1)); }
    | RECEIVER
        { $$ = basic_types[KLC_ID]; }
    | CLASS '(' object_type ')'
        { $$ = $3 ? type($3)->itsClass() : nullptr; }
    | INSTANCE '(' object_type ')'
        { $$ = $3 ? type($3)->instance() : nullptr; }
    ;

tuple_type
    : '(' tuple_type_field_list ')'
        {
            ZSCons* l = list($2);
            $$ = l->cdr.get() ? KLCTypeTuple::typeTupleWithSequence(l) : l->car.get();
        }
    ;

tuple_type_field_list
    : entity_type
        { $$ = ZSCons::cons($1, nullptr); }
    | tuple_type_field_list ',' entity_type
        { $$ = append($1, $3); }
    ;

/* : A, posing B, class(C), instance(D) */

colon_super_list_opt
    : %empty
        { $$ = nullptr; }
    | ':' super_list
    ;

super_list
    : super_indication
        { add_super_list_entry($1); }
    | POSING super_indication
        { add_super_list_entry($2); }
    | super_list ',' super_indication
        { add_super_list_entry($3); }
    | super_list ',' POSING super_indication
        { add_super_list_entry($4); }
    ;

super_indication
    : missing_class_name
    | INSTANCE '(' missing_class_name ')'
        { $$ = ZSCons::cons(nullptr, $3); }
    | CLASS '(' missing_class_name ')'
        { $$ = ZSCons::cons($3, nullptr); }
    ;

extension_opt
    : %empty
        { $$ = nullptr; }
    | EXTENSION extension_name
        { $$ = $2; }
    ;

extension_name
    : IDENTIFIER
    | TYPE
        { $$ = first_class_name($1); }
    ;

/* Declarations of an interface, definitions of an implementation. */

decl_list
    : %empty
        { $$ = nullptr; }
    | decl_list annotated_method_decl
    | decl_list typedef
    | decl_list error
        { error("parse error at `%s'", ctx->token_text); }
    ;

annotated_method_decl
    : shared_method_part semicolon
        {
            declare_method(as<KLCMethod>($1));
            current_method = nullptr;
        }
    ;

def_list
    : %empty
        { $$ = nullptr; }
    | typedef
    | def_list method_def
    ;

typedef
    : TYPEDEF entity_type IDENTIFIER
        { error("typedef `%@' is not supported", $3); }
    ;

method_def
    : shared_method_part
        {
            KLCMethod* m = as<KLCMethod>($1);
            // Read for its declarations only: the method is entered (as
            // defined, so that the implementation is complete), and its
            // body builds nothing.
            if (!c_output && m) define_method(m);
            current_method = c_output ? m : nullptr;
            if (!c_output) ++ctx->skip_body;
            $$ = nullptr;
        }
      method_body
        {
            if (compiling()) fe_compile_method(current_method);
            current_method = nullptr;
            if (!c_output) --ctx->skip_body;
        }
    ;

/* qualifiers [extern] RETURN [(names)] NAME-PARTS [pre EXPR] [post EXPR] */

shared_method_part
    : { temporary_counter = 0; argument_counter = 2; $$ = nullptr; }
      qualifiers_opt foreign_opt method_decl
        { finish_method_header(val($2), $3, as<KLCMethod>($4)); $$ = nullptr; }
      pre_opt post_opt
        { $$ = current_method; }
    ;

foreign_opt
    : %empty
        { $$ = nullptr; }
    | EXTERN
        { $$ = ZSString::stringWithCString("C"); }
    ;

qualifiers_opt
    : %empty
        { $$ = nullptr; }
    | qualifiers_opt STATIC
        { $$ = num(add_qualifier(val($1), KLC_STATIC)); }
    | qualifiers_opt DEFERRED
        { $$ = num(add_qualifier(val($1), KLC_DEFERRED)); }
    | qualifiers_opt MUTABLE
        { $$ = num(add_qualifier(val($1), KLC_MUTABLE)); }
    | qualifiers_opt REDEFINE
        { $$ = num(add_qualifier(val($1), KLC_REDEFINE)); }
    | qualifiers_opt REDECLARE
        { $$ = num(add_qualifier(val($1), KLC_REDECLARE)); }
    | qualifiers_opt PUBLIC
        { $$ = num(add_qualifier(val($1), KLC_PUBLIC)); }
    | qualifiers_opt PROTECTED
        { $$ = num(add_qualifier(val($1), KLC_PROTECTED)); }
    | qualifiers_opt PRIVATE
        { $$ = num(add_qualifier(val($1), KLC_PRIVATE)); }
    ;

method_decl
    : return_type return_value_name_opt bare_method_name_part
        {
            KLCMethod* m = $1 ? fe_new_method(str($3), nullptr, type($1)) : nullptr;
            fe_set_return_variables(m, $2);
            $$ = m;
        }
    | return_type return_value_name_opt method_decl_parts
        {
            KLCMethod* m = $1 && $3 ? fe_new_method(nullptr, list($3), type($1)) : nullptr;
            fe_set_return_variables(m, $2);
            $$ = m;
        }
    ;

pre_opt
    : %empty
        { $$ = nullptr; }
    | PRE simple_expr
        { fe_set_condition(current_method, true, node($2)); }
    ;

post_opt
    : %empty
        { $$ = nullptr; }
    | POST simple_expr
        { fe_set_condition(current_method, false, node($2)); }
    ;

return_value_name_opt
    : %empty
        { $$ = nullptr; }
    | tuple_argument_name
    ;

method_decl_parts
    : method_decl_part
    | method_decl_parts method_decl_part
        { $$ = join($1, $2); }
    ;

method_decl_part
    : method_name_part argument_type argument_name
        { $$ = ZSCons::cons(ZSCons::cons($1, declare_argument($3, type($2), nullptr)), nullptr); }
    | method_name_part argument_type argument_name '=' expr
        { $$ = ZSCons::cons(ZSCons::cons($1, declare_argument($3, type($2), node($5))), nullptr); }
    ;

method_name_part
    : bare_method_name_part
    | bare_method_name_part ':'
        { $$ = unique_identifier(vnk_format("%@:", $1)); }
    | ':'
        { $$ = colon_identifier; }
    ;

bare_method_name_part
    : IDENTIFIER
    | BASIC_TYPE
        { $$ = unique_identifier(type($1)->typeName()); }
    | TYPE
        { $$ = unique_identifier(first_class_name($1)); }
    | BIND { $$ = kw("bind"); } | CLASS { $$ = kw("class"); } | CATCH { $$ = kw("catch"); }
    | END { $$ = kw("end"); } | EXTENSION { $$ = kw("extension"); }
    | EXTERN { $$ = kw("extern"); } | IMPLEMENTATION { $$ = kw("implementation"); }
    | INSTANCE { $$ = kw("instance"); } | INTERFACE { $$ = kw("interface"); }
    | LOCAL { $$ = kw("local"); } | POSING { $$ = kw("posing"); } | RECEIVER { $$ = kw("id"); }
    | SUPER { $$ = kw("super"); } | CONST { $$ = kw("const"); } | IF { $$ = kw("if"); }
    | ELSE { $$ = kw("else"); } | DO { $$ = kw("do"); } | FOR { $$ = kw("for"); }
    | WHILE { $$ = kw("while"); } | BREAK { $$ = kw("break"); }
    | CONTINUE { $$ = kw("continue"); } | RETURN { $$ = kw("return"); }
    | PUBLIC { $$ = kw("public"); } | PRIVATE { $$ = kw("private"); }
    | PROTECTED { $$ = kw("protected"); } | MUTABLE { $$ = kw("mutable"); }
    | STATIC { $$ = kw("static"); } | DEFERRED { $$ = kw("deferred"); }
    | REDEFINE { $$ = kw("redefine"); } | REDECLARE { $$ = kw("redeclare"); }
    | DYNAMIC { $$ = kw("dynamic"); } | TYPEDEF { $$ = kw("typedef"); }
    | UNWIND { $$ = kw("unwind"); } | VOID { $$ = kw("void"); } | NIL { $$ = kw("nil"); }
    ;

argument_name
    : IDENTIFIER
    | tuple_argument_name
    ;

tuple_argument_name
    : '(' identifier_list ')'
        { $$ = fe_name_tuple(list($2)); }
    ;

method_body
    : semicolon
        {
            KLCMethod* m = current_method;
            if (m && !m->definedp() && !m->deferredp() && !m->redo() && !fe_method_foreign(m))
                error("method definition missing");
            if (m) define_method(m);
        }
    | {
            if (KLCMethod* m = current_method) {
                if (m->deferredp())
                    error("definition of method declared deferred");
                else if (fe_method_foreign(m))
                    error("definition of method declared extern");
                // The dynamic type has no C type to return a value in: only a
                // foreign function can answer each call with its own type.
                else if (m->returnType() == dynamic_type)
                    error_at(m, "definition of method with dynamic result type");
                // From a dynamic argument on the C function takes "...": the
                // out-arguments of a tuple result come there, under no name.
                else if (m->dynamicTyped() && m->outArguments() && m->outArguments()->length())
                    error_at(m, "definition of method with dynamic argument and tuple result");
                current_method = define_method(m);
            }
            $$ = nullptr;
        }
      method_body_expression
    ;

method_body_expression
    : '{'
        { fe_begin_body(current_method); $$ = nullptr; }
      top_expression_list '}'
        { fe_end_body(current_method); }
    ;

/* Class names: NAME, UNIT.NAME; in super lists also unknown names. */

new_class_name
    : resolved_class_name
    ;

class_name
    : resolved_class_name
        {
            VNKMeta* m = vmeta($1);
            if (m && !klc_meta(m)->fullyLoaded()) load_meta_fully(m);
        }
    ;

resolved_class_name
    : TYPE
        { $$ = resolve_class(nullptr, $1); }
    | TYPE '.' TYPE
        { $$ = resolve_class(first_class_name($1), $3); }
    | IDENTIFIER '.' TYPE
        { $$ = resolve_class(str($1), $3); }
    ;

missing_class_name
    : class_name
    | IDENTIFIER
        { $$ = invent_class(nullptr, str($1)); }
    | IDENTIFIER '.' IDENTIFIER
        { $$ = invent_class(str($1), str($3)); }
    ;

identifier_list
    : IDENTIFIER
        { $$ = ZSCons::cons($1, nullptr); }
    | identifier_list ',' IDENTIFIER
        { $$ = append($1, $3); }
    ;

semicolon
    : ';'
    | error
        { error("`;' expected"); }
    ;

close_paren
    : ')'
    | error
        { error("`)' expected"); }
    ;

close_bracket
    : ']'
    | error
        { error("`]' expected"); }
    ;

/* Blocks: { statements }; each statement is elaborated into the block. */

compound
    : '{'
        {
            $$ = begin_outside_block(ctx);
            if (!$$) push_compound();
        }
      top_expression_list '}'
        {
            if ($2) {
                $$ = end_outside_block(ctx);
            } else {
                $$ = current_compound;
                pop_compound();
            }
        }
    ;

top_expression_list
    : %empty
        { $$ = ctx->skip_body ? nullptr : elaborate_statement(void_expression); }
    | ne_top_expression_list
    ;

ne_top_expression_list
    : top_expression
    | ne_top_expression_list top_expression
    ;

top_expression
    : actual_top_expression
        { fe_statement_done(node($1)); }
    ;

actual_top_expression
    : local_var semicolon
    | C_LITERAL
        { $$ = ctx->skip_body ? nullptr : elaborate_statement(node($1)); }
    | top_expr
        { $$ = ctx->skip_body ? nullptr : elaborate_statement(node($1)); }
    ;

top_expr
    : '{'
        { push_statement_block(ctx); $$ = nullptr; }
      top_expression_list '}'
        { $$ = current_compound; pop_compound(); }
    | expr_sc
    | semicolon
        {
            if (!no_empty_warning) warning("empty expression");
            $$ = void_expression;
        }
    ;

/* TYPE a, b = EXPR */

local_var
    : entity_type
        { ctx->local_type = $1; $$ = nullptr; }
      local_var_decl_list
        { $$ = $3; }
    ;

local_var_decl_list
    : local_var_decl
    | local_var_decl_list ',' local_var_decl
        { $$ = $3; }
    ;

local_var_decl
    : IDENTIFIER
        { $$ = declare_local_variable(str($1), type(ctx->local_type), nullptr); }
    | IDENTIFIER '='
        { $$ = ctx->local_type; }
      expr
        {
          /* A declaration inside the value (in a block) sets the type of its
             own declarators: this one and those after it keep theirs.  */
          ctx->local_type = $3;
          $$ = declare_local_variable(str($1), type($3), node($4));
        }
    ;

/* if (C) S [else S], do S while (C);, while (C) S, for (I; C; S) S */

if_stmt
    : IF
        { $$ = fe_new_conditional(); }
      tuple
        { fe_conditional_part(node($2), 0, node(operand(ctx, $3))); $$ = nullptr; }
      top_expr
        { fe_conditional_part(node($2), 1, node($5)); $$ = nullptr; }
      else_opt
        { fe_conditional_part(node($2), 2, node($7)); $$ = $2; }
    ;

else_opt
    : %empty %prec LOWEST
        { $$ = nullptr; }
    | ELSE top_expr
        { $$ = $2; }
    ;

do_stmt
    : DO
        { $$ = fe_new_loop(); }
      top_expression WHILE tuple semicolon
        {
            fe_loop_end(node($2));
            fe_loop_condition(node($2), node($5), true);
            fe_leave_block(node($2));
            $$ = $2;
        }
    ;

while_stmt
    : WHILE
        { $$ = fe_new_loop(); }
      tuple
        { fe_loop_condition(node($2), node($3), false); $$ = nullptr; }
      top_expression
        {
            fe_loop_end(node($2));
            fe_leave_block(node($2));
            $$ = $2;
        }
    ;

for_stmt
    : FOR '(' compounded_expr_opt semicolon
        {
            push_statement_block(ctx);
            add_statement(node($3));
            $$ = fe_new_loop();
        }
      expr_opt semicolon
        { fe_loop_condition(node($5), node($6), false); $$ = nullptr; }
      compounded_expr_opt ')' top_expression
        {
            fe_loop_end(node($5));
            add_statement(node($9));
            KLCTop* outer = fe_leave_block(node($5));
            fe_set_block_value(outer, elaborate_statement(node($5)));
            $$ = outer;
            pop_compound();
        }
    ;

expr_opt
    : %empty
        { $$ = nullptr; }
    | expr
    ;

compounded_expr_opt
    : %empty
        { $$ = nullptr; }
    | { $$ = push_statement_block(ctx); } expr_or_compound
        {
            KLCTop* value = ctx->skip_body ? nullptr : elaborate_statement(node($2));
            fe_set_block_value(node($1), value);
            $$ = $1;
            pop_compound();
        }
    ;

/* return [E], = [E], break [E], continue [E] */

return_stmt
    : return_kind expr %prec LOWEST
        { $$ = make_return(val($1), node($2)); }
    | return_kind %prec LOWEST
        { $$ = make_return(val($1), void_expression); }
    ;

return_kind
    : '='
        { $$ = num(0); }
    | RETURN
        { $$ = num(1); }
    ;

break_stmt
    : BREAK %prec LOWEST
        { $$ = fe_jump(true, nullptr); }
    | BREAK expr %prec LOWEST
        { $$ = fe_jump(true, node($2)); }
    ;

continue_stmt
    : CONTINUE %prec LOWEST
        { $$ = fe_jump(false, nullptr); }
    | CONTINUE expr %prec LOWEST
        { $$ = fe_jump(false, node($2)); }
    ;

expr_sc
    : if_stmt
    | for_stmt
    | do_stmt
    | while_stmt
    | expr semicolon
    ;

expr
    : simple_expr
    | assign_stmt
    | return_stmt
    | continue_stmt
    | break_stmt
    | special_form
    ;

expr_or_compound
    : expr
    | compound
    ;

/* a = E, a++, ++a, a += E, a[i] = E */

assign_stmt
    : atom '=' expr
        { $$ = fe_assignment(node($1), node($3)); }
    | PLUSPLUS atom
        { $$ = fe_modify(node($2), nullptr, 6, false); }
    | atom PLUSPLUS
        { $$ = fe_modify(node($1), nullptr, 6, true); }
    | MINMIN atom
        { $$ = fe_modify(node($2), nullptr, 7, false); }
    | atom MINMIN
        { $$ = fe_modify(node($1), nullptr, 7, true); }
    | atom ASSIGN expr
        { $$ = fe_modify(node($1), node($3), val($2), true); }
    | array_reference '=' expr
        {
            ZSCons* ref = list($1);
            if (!ref) {
                $$ = KLCError::sharedError();
            } else {
                ZSObject* parts = ZSCons::cons(ZSCons::cons(kw("set"), $3),
                                               ZSCons::cons(ZSCons::cons(kw("at"), ref->cdr.get()), nullptr));
                $$ = make_invocation(node(ref->car.get()), parts, false, nullptr);
            }
        }
    ;

array_reference
    : expr '[' tuple_field_list ']'
        { $$ = ZSCons::cons($1, fe_tuple_value(node($3))); }
    | expr '[' error ']'
        { error("error in index expression"); $$ = nullptr; }
    ;

/* catch (TAG) E, bind (HANDLERS) E, unwind (PROTECTION) E */

special_form
    : CATCH expr_sequence
        {
            $$ = begin_outside_block(ctx);
            if (!$$) $$ = fe_catch_start(list($2));
        }
      expr %prec LOWEST
        {
            if ($3 == KLCError::sharedError()) {
                $$ = end_outside_block(ctx);
            } else {
                // No block while a body is skipped: its expression is not built.
                if (node($3)) fe_set_block_value(node($3), elaborate_statement(node($4)));
                fe_leave_block(node($3));
                $$ = $3;
            }
        }
    | BIND
        {
            $$ = begin_outside_block(ctx);
            if (!$$) fe_bind_start();
        }
      expr_sequence
        { $$ = $2 ? nullptr : fe_bind_handlers(list($3)); }
      expr %prec LOWEST
        { $$ = $2 ? end_outside_block(ctx) : fe_bind_end(node($4), node($5)); }
    | UNWIND expr_sequence
        {
            $$ = begin_outside_block(ctx);
            if (!$$) $$ = fe_unwind_start(list($2));
        }
      expr %prec LOWEST
        {
            $$ = $3 == KLCError::sharedError() ? end_outside_block(ctx)
                                               : fe_unwind_end(node($3), node($4));
        }
    ;

expr_sequence
    : '(' expr_sequence_elts ')'
        { $$ = $2; }
    ;

expr_sequence_elts
    : expr_or_compound
        { $$ = ZSCons::cons($1, nullptr); }
    | expr_sequence_elts ';' expr_or_compound
        { $$ = append($1, $3); }
    ;

/* Operators, loosest last in the precedence above. */

simple_expr
    : atom
    | array_reference
        {
            ZSCons* ref = list($1);
            $$ = ref ? make_one_part_invocation(node(ref->car.get()), kw("at"), node(ref->cdr.get()))
                     : KLCError::sharedError();
        }
    | '-' expr %prec UNARY_MINUS
        { $$ = unary(ctx, 0, $2); }
    | '~' expr
        { $$ = unary(ctx, 1, $2); }
    | '!' expr
        { $$ = unary(ctx, 2, $2); }
    | OLD expr
        { $$ = fe_old(node($2)); }
    | expr '*' expr { $$ = binary(ctx, 3, $1, $3); }
    | expr '/' expr { $$ = binary(ctx, 4, $1, $3); }
    | expr '%' expr { $$ = binary(ctx, 5, $1, $3); }
    | expr '+' expr { $$ = binary(ctx, 6, $1, $3); }
    | expr '-' expr { $$ = binary(ctx, 7, $1, $3); }
    | expr SHL expr { $$ = binary(ctx, 8, $1, $3); }
    | expr SHR expr { $$ = binary(ctx, 9, $1, $3); }
    | expr LSR expr { $$ = binary(ctx, 10, $1, $3); }
    | expr '&' expr { $$ = binary(ctx, 11, $1, $3); }
    | expr '|' expr { $$ = binary(ctx, 12, $1, $3); }
    | expr '^' expr { $$ = binary(ctx, 13, $1, $3); }
    | expr '<' expr { $$ = binary(ctx, 14, $1, $3); }
    | expr LE expr { $$ = binary(ctx, 15, $1, $3); }
    | expr NE expr { $$ = binary(ctx, 16, $1, $3); }
    | expr EQ expr { $$ = binary(ctx, 17, $1, $3); }
    | expr GE expr { $$ = binary(ctx, 18, $1, $3); }
    | expr '>' expr { $$ = binary(ctx, 19, $1, $3); }
    | expr AND expr { $$ = binary(ctx, 20, $1, $3); }
    | expr OR expr { $$ = binary(ctx, 21, $1, $3); }
    | expr IMPLIES expr { $$ = binary(ctx, 22, $1, $3); }
    | expr '?' expr ':' expr
        { $$ = fe_ite(node(operand(ctx, $1)), node(operand(ctx, $3)), node(operand(ctx, $5))); }
    | expr '?' expr error
        { error("`:' expected"); $$ = KLCError::sharedError(); }
    ;

/* Atoms: literals, void, nil, (tuples), [invocations], casts, names. */

atom
    : NUMBER
    | STRING_CST
    | VOID
        { $$ = void_expression; }
    | NIL
        { $$ = zero_expression; }
    | tuple
    | method_invocation
    | type_cast
    | IDENTIFIER
        { $$ = ctx->skip_body ? nullptr : fe_identifier(str($1)); }
    ;

tuple
    : '(' tuple_field_list ')'
        { $$ = fe_tuple_value(node($2)); }
    | '(' error ')'
        { error("error in tuple"); $$ = KLCError::sharedError(); }
    ;

tuple_field_list
    : expr_or_compound
        { $$ = fe_tuple(node($1)); }
    | %empty
        { $$ = fe_tuple(nullptr); }
    | tuple_field_list ',' expr_or_compound
        { $$ = fe_tuple_append(node($1), node($3)); }
    | tuple_field_list ','
        { $$ = fe_tuple_append(node($1), nullptr); }
    ;

/* TYPE(E), selector(RETURN PARTS) */

type_cast
    : type_cast_type '(' expr ')'
        {
            KLCTop* e = node($3);
            KLCType* t = type($1);
            if (!t || !e)
                $$ = e;
            else if (t == basic_types[KLC_SELECTOR] && zs_cast<KLCStringCST>(e)) {
                warning("obsolete selector syntax");
                $$ = VNKSelector::selectorWithMangledName(
                         zs_cast<KLCStringCST>(e)->structure()->string())->semantics();
            } else {
                $$ = fe_cast(e, t);
            }
        }
    | type_cast_type '(' SUPER ')'
        { error("cast of super not allowed"); $$ = KLCError::sharedError(); }
    | type_cast_type '(' selector_decl ')'
        {
            if ($1 == basic_types[KLC_SELECTOR]) {
                $$ = $3;
            } else {
                error("invalid cast");
                $$ = KLCError::sharedError();
            }
        }
    | type_cast_type '(' error ')'
        { error("parse error at `%s'", ctx->token_text); $$ = KLCError::sharedError(); }
    ;

type_cast_type
    : object_type
    | BASIC_TYPE
    ;

selector_decl
    : return_type selector_name_parts
        {
            ZSMutableString* name = ZSMutableString::stringWithString(type($1)->frobnicatedName());
            ZSMutableString* in = ZSMutableString::mutableString();
            for (ZSCons* c = list($2); c; c = zs_cast<ZSCons>(c->cdr.get())) {
                ZSCons* pair = list(c->car.get());
                formac(name, "_%@", pair->car.get());
                if (KLCType* t = type(pair->cdr.get())) {
                    formac(name, "_%@", t->frobnicatedName());
                    formac(in, "%@", t->flatFrobnicatedName());
                }
            }
            VNKSelector* s = VNKSelector::selectorWithName(
                name, in, type($1)->flatFrobnicatedName());
            $$ = s->semantics();
        }
    ;

selector_name_parts
    : method_name_part
        { $$ = ZSCons::cons(ZSCons::cons($1, nullptr), nullptr); }
    | method_name_part argument_type
        { $$ = ZSCons::cons(ZSCons::cons($1, $2), nullptr); }
    | method_name_part argument_type selector_name_parts
        { $$ = ZSCons::cons(ZSCons::cons($1, $2), $3); }
    ;

/* [R name], [R part: E part: E], [Class ...], [super ...], name(args) */

method_invocation
    : '[' expr_or_compound rest_of_method_invocation close_bracket
        { $$ = make_invocation(node(operand(ctx, $2)), $3, false, nullptr); }
    | '[' class_name rest_of_method_invocation close_bracket
        {
            KLCMeta* m = klc_meta(vmeta($2));
            KLCTop* receiver = m ? static_cast<KLCMeta*>(m->itsClass())->metaReference() : nullptr;
            $$ = make_invocation(receiver, $3, false, nullptr);
        }
    | '[' SUPER rest_of_method_invocation close_bracket
        { $$ = make_invocation(fe_self_argument(), $3, true, nullptr); }
    | '[' SUPER '(' object_type close_paren rest_of_method_invocation close_bracket
        { $$ = make_invocation(fe_self_argument(), $6, true, zs_cast<KLCMeta>($4)); }
    | IDENTIFIER tuple
        {
            KLCMeta* m = current_meta ? klc_meta(current_meta->itsClass()) : nullptr;
            $$ = m ? make_one_part_invocation(KLCMetaRef::metaRefWithMeta(m), str($1), node($2))
                   : KLCError::sharedError();
        }
    | '[' error ']'
        { error("error in invocation"); $$ = KLCError::sharedError(); }
    ;

rest_of_method_invocation
    : method_name_part
    | method_invocation_parts
    ;

method_invocation_parts
    : method_invocation_part
    | method_invocation_parts method_invocation_part
        { $$ = join($1, $2); }
    ;

method_invocation_part
    : method_name_part expr
        { $$ = ZSCons::cons(ZSCons::cons($1, operand(ctx, $2)), nullptr); }
    ;

%%

const char* klc_token_name(int token) {
    if (token == 0) return "$";
    return yysymbol_name(YYTRANSLATE(token));
}

// Token names as the messages print them: the end of input is "$", the
// others as declared ('x' for a single byte).
static const char* symbol_name(int sym) {
    return sym == YYSYMBOL_YYEOF ? "$" : yysymbol_name(yysymbol_kind_t(sym));
}

// "parse error", and when at most four tokens have an action in the state
// where the error was found, ", expecting `A' or `B'..." in token order.
static int yyreport_syntax_error(const yypcontext_t* yyctx, KLCParse* ctx) {
    std::string msg;
    try {
        msg = "parse error";
        int yyn = yypact[+*yyctx->yyssp];
        if (!yypact_value_is_default(yyn)) {
            int expected[YYNTOKENS];
            int count = 0;
            int begin = yyn < 0 ? -yyn : 0;
            int end = YYLAST - yyn + 1 < YYNTOKENS ? YYLAST - yyn + 1 : YYNTOKENS;
            for (int x = begin; x < end; ++x)
                if (yycheck[x + yyn] == x && x != YYSYMBOL_YYerror)
                    expected[count++] = x;
            if (count < 5)
                for (int i = 0; i < count; ++i) {
                    msg += i == 0 ? ", expecting `" : " or `";
                    msg += symbol_name(expected[i]);
                    msg += "'";
                }
        }
    } catch (const std::bad_alloc&) {
        parse_error(ctx, "parse error; also virtual memory exceeded");
        return 0;
    }
    parse_error(ctx, msg.c_str());
    return 0;
}

static void klc_error(KLCParse* ctx, const char* msg) {
    // The only other message bison gives is for an exhausted stack.
    parse_error(ctx, strcmp(msg, "memory exhausted") == 0 ? "parser stack overflow" : msg);
}

static void parse_error(KLCParse* ctx, const char* msg) {
    error("parse error at `%s' (%s)", ctx->token_text, msg);
}

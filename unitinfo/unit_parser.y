/* The unit-file parser: LALR(1), reentrant (a file read for `uses' is parsed
   while the using file waits in the middle of a reduction). Declarations go
   straight to the current acceptor; no tree is built. */

%code requires {
#include "unitinfo/unit_reader.h"
}

%code {
#include <cstring>
#include <new>
#include <string>

#include "foundation/ZSCons.h"
#include "foundation/ZSString.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"

int vnk_unit_lex(ZSObject** lval, VNKUnitParse* ctx);
static void vnk_unit_error(VNKUnitParse* ctx, const char* msg);
static bool entry_token_taken(int state);

// Each token is asked for with the parser's state: a plain class entry is
// one token only where the parser shifts it at once and is not recovering
// from an error (so the three tokens it must shift after one count as they
// would), i.e. where the five tokens it stands for would be parsed as an
// entry with the same actions, in the same order.
#undef yylex
#define yylex(lval, ctx)                                                                           \
    ((ctx)->entry_here =                                                                           \
         vnk_unit_entry_tokens && yyerrstatus == 0 && entry_token_taken(yystate),                  \
     vnk_unit_lex(lval, ctx))

// The parser's stack: 200 entries at first, doubling, 10000 at most.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

static ZSString* as_string(ZSObject* o) { return static_cast<ZSString*>(o); }

// A new list of the elements in the opposite order.
static ZSObject* reversed(ZSObject* list) {
    ZSObject* out = nullptr;
    for (ZSCons* c = zs_cast<ZSCons>(list); c; c = zs_cast<ZSCons>(c->cdr.get()))
        out = ZSCons::cons(c->car.get(), out);
    return out;
}
}

%define api.pure full
%define api.prefix {vnk_unit_}
%define api.token.prefix {TOK_}
%define api.value.type {ZSObject*}
%define parse.error custom
%param {VNKUnitParse* ctx}
/* A "," after a posing list continues the posing list (shift). */
%expect 1

%token CLASS END EXTENSION _FILE UNIT USES POSING STRING_CST IDENTIFIER
%token ';' '{' '}' ',' '(' ')' '.'
/* `class NAME file "FILE";' scanned at once; never named in a message. */
%token CLASS_ENTRY

%%

file
    : unit
    ;

unit
    : UNIT IDENTIFIER
        { vnk_acceptor = vnk_acceptor->startUnitNamed(as_string($2)); }
      complete_decl_list END ';'
        /* Ended only after the ";": when that is missing, recovery goes back
           into the declarations, which must still reach the unit. */
        { vnk_acceptor = vnk_acceptor->endUnit(); }
    ;

complete_decl_list
    : complete_decl_list_entry
    | complete_decl_list complete_decl_list_entry
    ;

complete_decl_list_entry
    : decl_list_entry
        { ctx->enclosing = nullptr; }
    | CLASS_ENTRY
        {
            // The bytes are gone once the next token is scanned.
            if (!ctx->entry_name) VNK_CONSISTENCY_FAILURE();
            vnk_acceptor = vnk_acceptor->classInFileText(ctx->entry_name, ctx->entry_name_length,
                                                         ctx->entry_file, ctx->entry_file_length);
            ctx->enclosing = nullptr;
        }
    | enclosing_file_indication '{' plain_decl_list '}'
        { ctx->enclosing = nullptr; }
    ;

plain_decl_list
    : plain_decl_list_entry
    | plain_decl_list plain_decl_list_entry
    ;

decl_list_entry
    : enclosing_file_indication plain_decl_list_entry
    | USES uses_list ';'
    | error
        { error("parse error at `%s'", ctx->token_text); }
    ;

plain_decl_list_entry
    : CLASS class_list ';'
    | EXTENSION extension_list ';'
    ;

enclosing_file_indication
    : file_indication_opt
        { ctx->enclosing = $1; }
    ;

class_list
    : class_list_entry
    | class_list ',' class_list_entry
    ;

class_list_entry
    : IDENTIFIER posing_opt file_indication_opt
        {
            vnk_acceptor = vnk_acceptor->classInFilePosing(as_string($1), as_string($3),
                                                           zs_cast<ZSCons>($2));
        }
    | error
    ;

extension_list
    : extension_list_entry
    | extension_list ',' extension_list_entry
    ;

extension_list_entry
    : qualified_identifier '(' IDENTIFIER ')' posing_opt file_indication_opt
        {
            ZSString* cls;
            ZSString* unit = nullptr;
            if (ZSCons* pair = zs_cast<ZSCons>($1)) {
                unit = as_string(pair->car.get());
                cls = as_string(pair->cdr.get());
            } else {
                cls = as_string($1);
            }
            vnk_acceptor = vnk_acceptor->extension(as_string($3), as_string($6), cls, unit,
                                                   zs_cast<ZSCons>($5));
        }
    | error
    ;

qualified_identifier
    : IDENTIFIER
        { $$ = $1; }
    | IDENTIFIER '.' IDENTIFIER
        { $$ = ZSCons::cons($1, $3); }
    ;

posing_opt
    : %empty
        { $$ = nullptr; }
    | POSING posed_supers
        { $$ = reversed($2); }
    ;

posed_supers
    : qualified_identifier
        { $$ = ZSCons::cons($1, nullptr); }
    | posed_supers ',' qualified_identifier
        /* Newest first while the list grows; posing_opt puts it in order. */
        { $$ = ZSCons::cons($3, $1); }
    ;

file_indication_opt
    : %empty
        { $$ = ctx->enclosing; }
    | _FILE STRING_CST
        {
            if (ctx->enclosing)
                error("duplicate file indication");
            $$ = $2;
        }
    ;

uses_list
    : uses_list_entry
    | uses_list ',' uses_list_entry
    ;

uses_list_entry
    : IDENTIFIER
        { vnk_acceptor = vnk_acceptor->usesUnit(as_string($1)); }
    ;

%%

// Token names as the messages print them: the end of input is "$", the
// others as declared ('x' for a single byte).
static const char* token_name(int sym) {
    return sym == YYSYMBOL_YYEOF ? "$" : yysymbol_name(yysymbol_kind_t(sym));
}

// "parse error", and when at most four tokens have an action in the state
// where the error was found, ", expecting `A' or `B'..." in token order.
static int yyreport_syntax_error(const yypcontext_t* yyctx, VNKUnitParse* ctx) {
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
                if (yycheck[x + yyn] == x && x != YYSYMBOL_YYerror && x != YYSYMBOL_CLASS_ENTRY)
                    expected[count++] = x;
            if (count < 5)
                for (int i = 0; i < count; ++i) {
                    msg += i == 0 ? ", expecting `" : " or `";
                    msg += token_name(expected[i]);
                    msg += "'";
                }
        }
    } catch (const std::bad_alloc&) {
        vnk_unit_parse_error(ctx, "parse error; also virtual memory exceeded");
        return 0;
    }
    vnk_unit_parse_error(ctx, msg.c_str());
    return 0;
}

// Whether STATE shifts CLASS_ENTRY.
static bool entry_token_taken(int state) {
    int yyn = yypact[state];
    if (yypact_value_is_default(yyn)) return false;
    yyn += YYSYMBOL_CLASS_ENTRY;
    return 0 <= yyn && yyn <= YYLAST && yycheck[yyn] == YYSYMBOL_CLASS_ENTRY && yytable[yyn] > 0;
}

static void vnk_unit_error(VNKUnitParse* ctx, const char* msg) {
    // The only other message bison gives is for an exhausted stack.
    vnk_unit_parse_error(ctx, strcmp(msg, "memory exhausted") == 0 ? "parser stack overflow" : msg);
}

void vnk_unit_parse_error(VNKUnitParse* ctx, const char* msg) {
    error("parse error at `%s' (%s)", ctx->token_text, msg);
}

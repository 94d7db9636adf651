// The unit-file reader: scanner and parser of one unit file.
#pragma once

#include <cstdio>

class ZSObject;

// The state of one parse. Each parse has its own scanner, so a unit file
// read for `uses' leaves the using file's scanner exactly where it was.
struct VNKUnitParse {
    void* scanner = nullptr;
    // The file indication written before a braced group or a single entry;
    // cleared after each complete entry.
    ZSObject* enclosing = nullptr;
    // The text of the token scanned last (empty at the end of input).
    const char* token_text = "";
    int comment_line = 0;
    // Set before each token: whether the parser would take a whole plain
    // class entry as one token now (CLASS_ENTRY, with the bytes of its class
    // name and of its file string, quotes included, here). The parser
    // reduces the token without a look-ahead, so the bytes are still in the
    // scanner's buffer then.
    bool entry_here = false;
    const char* entry_name = nullptr;
    const char* entry_file = nullptr;
    int entry_name_length = 0;
    int entry_file_length = 0;
};

// Whether the lexer may give a plain class entry as one token (on by
// default; the tests compare the two ways).
extern bool vnk_unit_entry_tokens;
// How many entries were scanned as one token so far.
extern int vnk_unit_entry_token_count;
// Whether the N bytes at S are a keyword of unit files.
bool vnk_unit_keyword(const char* s, int n);

// Parses one unit file from an open file, declarations going to
// vnk_acceptor. Answers 0 on success, 1 after an unrecovered parse error, 2
// when the parser's stack overflowed.
int vnk_unit_parse_file(FILE* file);
// The next token number (0 at the end of input) and its value.
int vnk_unit_lex(ZSObject** lval, VNKUnitParse* ctx);
int vnk_unit_parse(VNKUnitParse* ctx);
// Reports the counted error "parse error at `TOKEN' (MESSAGE)".
void vnk_unit_parse_error(VNKUnitParse* ctx, const char* msg);

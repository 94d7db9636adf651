// The s-expression reader: lists, strings, numbers, symbols, quote and the
// invocation forms (@ ...) and [...], one byte at a time from a stream.
#pragma once

#include "foundation/ZSObject.h"

class ZSInputStream;
class ZSSymbol;

class ZSLLex : public ZSObject {
    ZS_CLASS(ZSLLex, ZSObject)
public:
    ZSRef<ZSObject> stream;      // the input stream
    char* buf = nullptr;         // the token buffer, owned
    char* next = nullptr;        // its next free byte
    char* end = nullptr;         // the end of its allocation
    int line_counter = 0;        // 0 for the first line
    int nch = -1;                // one pushed-back byte, -1 when none
    ZSInputStream* in = nullptr; // the stream's reading protocol

    // The marker symbols; once.
    static void initialize();
    static ZSLLex* lexerWithStream(ZSObject* stream);
    static ZSLLex* lexerWithString(ZSObject* string);
    ZSLLex* initWithStream(ZSObject* stream);

    // One datum; *lex-eof* at the end of input.
    ZSObject* read();
    // One datum or one of the markers of a closing byte or the end, which
    // are not interned: no token reads as them.
    ZSObject* readInternal();
    // The line counter plus 1, as a number.
    ZSObject* line();

    void print(ZSObject* stream, bool quoted) override;
    void dealloc() override;
    void gcReference() override;

private:
    int getByte();
    void ungetByte(int c);
    // Skips the rest of the line and its newline; false at the end of input.
    bool skipLine();
    void store(int c);
    [[noreturn]] void eofError(const char* fmt);
    void checkNesting();
    ZSObject* readList();
    ZSObject* readInvocation();
    ZSObject* readString();
    ZSObject* readNumber(int c);
    ZSObject* readSymbol(int c);
    ZSObject* integerFromToken();
    ZSObject* floatFromToken();
};

// The closing markers are private symbols; *lex-eof*, which read answers at
// the end, is interned.
extern ZSSymbol* zsl_lex_close_paren;
extern ZSSymbol* zsl_lex_close_bracket;
extern ZSSymbol* zsl_lex_eof;
extern ZSSymbol* zsl_lex_at;
extern ZSSymbol* zsl_lex_dot;
extern ZSSymbol* zsl_lex_hash_bang;

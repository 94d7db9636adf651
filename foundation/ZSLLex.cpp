// The s-expression reader.
#include "foundation/ZSLLex.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/ZSCons.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/formac.h"

// Turns bytes into Lisp data by recursive descent. readInternal skips blanks and comments and
// picks a reader by the first byte; the quote, list and invocation readers call it again for their
// parts and learn from a marker symbol that a closing byte or the end was met. Token bytes gather
// in one buffer that readInternal empties on entry, so a token must become an object before the
// next datum is read. A token that starts like a number goes to the number reader first and may be
// handed on to the symbol reader. One pushed-back byte lets a token stop at its delimiter.
ZS_DEFINE_CLASS(ZSLLex);

ZSSymbol* zsl_lex_close_paren = nullptr;
ZSSymbol* zsl_lex_close_bracket = nullptr;
ZSSymbol* zsl_lex_eof = nullptr;
ZSSymbol* zsl_lex_at = nullptr;
ZSSymbol* zsl_lex_dot = nullptr;
ZSSymbol* zsl_lex_hash_bang = nullptr;
// What readInternal answers at the end of input; read answers *lex-eof*.
static ZSSymbol* lex_end = nullptr;

// A marker no text can name: were the closing markers interned, the token
// *lex-close-paren* would close a list, and *lex-eof* in a list would end
// the input.
static ZSSymbol* private_marker(const char* name) {
    ZSSymbol* sym = ZSObject::gcAlloc<ZSSymbol>()->initWithName(ZSString::stringWithCString(name));
    // The marker is not interned and gcReference does not mark it, so the lock is what keeps it
    // alive.
    sym->gcLock();
    return sym;
}

void ZSLLex::initialize() {
    // The interned end symbol doubles as the done flag, which makes the call from each new lexer
    // cheap.
    if (zsl_lex_eof) return;
    zsl_lex_close_paren = private_marker("*lex-close-paren*");
    zsl_lex_close_bracket = private_marker("*lex-close-bracket*");
    lex_end = private_marker("*lex-eof*");
    zsl_lex_eof = intern_c_string("*lex-eof*");
    zsl_lex_at = intern_c_string("@");
    zsl_lex_dot = intern_c_string(".");
    zsl_lex_hash_bang = intern_c_string("#!");
    // A quote symbol that is already set stays as it is.
    if (!zsl_quote_symbol) zsl_quote_symbol = intern_c_string("quote");
}

ZSLLex* ZSLLex::lexerWithStream(ZSObject* s) {
    initialize();
    // Keeps the stream alive while the lexer is allocated, until the lexer holds its own
    // reference.
    ZSLocal<ZSObject> ps(s);
    return gcAlloc<ZSLLex>()->initWithStream(s);
}

ZSLLex* ZSLLex::lexerWithString(ZSObject* string) {
    return lexerWithStream(ZSStringStream::streamWithString(string));
}

ZSLLex* ZSLLex::initWithStream(ZSObject* s) {
    nch = -1;
    // This is the reference the collector follows; `in` is a bare pointer beside it, and when it
    // is null getByte reports the end of input.
    stream.set(this, s);
    in = zs_input_stream(s);
    return this;
}

ZSObject* ZSLLex::line() { return ZSNumber::numberWithInt(line_counter + 1); }

void ZSLLex::print(ZSObject* s, bool) {
    formac(s, "#<%s %p at line %d on %#>", zsClass()->name, this, line_counter, stream.get());
}

void ZSLLex::dealloc() { xfree(buf); }

void ZSLLex::gcReference() {
    stream.mark();
    Super::gcReference();
}

// ---------------------------------------------------------------------------
// Bytes and the token buffer.

int ZSLLex::getByte() {
    if (nch != -1) {
        int c = nch;
        nch = -1;
        return c;
    }
    return in ? in->readByte() : -1;
}

void ZSLLex::ungetByte(int c) {
    // The end needs no pushing back: the next getByte asks the stream again.
    if (c == -1) return;
    // There is a single slot. Callers push back the byte they have just taken with getByte, which
    // left the slot empty.
    if (nch != -1) abort();
    nch = c;
}

bool ZSLLex::skipLine() {
    for (;;) {
        int c = getByte();
        if (c == -1) return false;
        if (c == '\n') {
            line_counter++;
            return true;
        }
    }
}

void ZSLLex::store(int c) {
    // Also true before the first token, when all three pointers are null; the buffer then grows
    // 10, 20, 40 and so on. The block may move, so next and end are rebuilt from the offset.
    if (next == end) {
        size_t used = size_t(next - buf);
        size_t size = buf ? 2 * size_t(end - buf) : 10;
        buf = static_cast<char*>(xrealloc(buf, size));
        next = buf + used;
        end = buf + size;
    }
    *next++ = char(c);
}

// The format must take an int and then a string, in that order.
void ZSLLex::eofError(const char* fmt) { error(fmt, line_counter, strerror(errno)); }

// ---------------------------------------------------------------------------
// Reading.

ZSObject* ZSLLex::read() {
    ZSObject* o = readInternal();
    if (o == zsl_lex_close_paren || o == zsl_lex_close_bracket)
        error("%d: unbalanced parenthesis", line_counter);
    // Nested readers test for the private end marker; callers of read see the interned symbol
    // instead.
    return o == lex_end ? zsl_lex_eof : o;
}

ZSObject* ZSLLex::readInternal() {
    next = buf;
    for (;;) {
        int c = getByte();
        if (c == -1) return lex_end;
        if (c == '\n') {
            line_counter++;
            continue;
        }
        if (c <= ' ') continue;
        switch (c) {
        case ';':
            if (!skipLine()) return lex_end;
            continue;
        case ')':
            return zsl_lex_close_paren;
        case ']':
            return zsl_lex_close_bracket;
        // The byte is a whole token in this position, so (@x y) reads like (@ x y). Within a token
        // it is an ordinary byte.
        case '@':
            return zsl_lex_at;
        case '\'': {
            // A run of quotes recurses without passing through readList, so it needs its own
            // check.
            checkNesting();
            ZSObject* d = readInternal();
            if (d == zsl_lex_close_paren || d == zsl_lex_close_bracket)
                error("%d: unbalanced parenthesis", line_counter);
            if (d == lex_end) eofError("%d: unexpected EOF (%s)");
            // Each cons may collect, so the datum and then the inner cell are held. 'x becomes
            // (quote x).
            ZSLocal<ZSObject> pd(d);
            ZSLocal<ZSObject> rest(ZSCons::cons(d, nullptr));
            return ZSCons::cons(zsl_quote_symbol, rest);
        }
        case '(':
            return readList();
        case '[':
            return readInvocation();
        case '"':
            return readString();
        case '+':
        case '-':
        case '.':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return readNumber(c);
        default:
            return readSymbol(c);
        }
    }
}

// Nesting deeper than the C stack holds is an error, not a crash.
void ZSLLex::checkNesting() {
    if (zsl_c_stack_low()) error("%d: expression nested too deeply", line_counter);
}

ZSObject* ZSLLex::readList() {
    checkNesting();
    ZSLocal<ZSObject> head; // the first cell, or the atom of ( . a)
    ZSLocal<ZSCons> tail;   // the last cell
    bool dot = false, afterDot = false;
    int items = 0;
    for (;;) {
        ZSObject* o = readInternal();
        if (o == zsl_lex_close_paren) break;
        if (o == lex_end) eofError("%d: expected ')' before EOF (%s)");
        if (o == zsl_lex_close_bracket) error("%d: expected `)' but found `]'", line_counter);
        if (o == zsl_lex_dot) {
            if (dot) error("%d: too many `.'", line_counter);
            dot = true;
            continue;
        }
        // Items after a dot count too.
        items++;
        if (!dot) {
            // The datum is referenced by nothing else while its cell is allocated.
            ZSLocal<ZSObject> po(o);
            zs_append_cell(head, tail, o);
        } else {
            if (afterDot) error("%d: too many items after `.'", line_counter);
            afterDot = true;
            if (tail)
                tail->setCdr(o);
            else
                head = o;
        }
    }
    ZSObject* list = head;
    // A non-null tail proves that head is a cell and not the atom of ( . a), so the cast holds.
    // The count leaves out the @: (@ r s 1 2) has 5 items and passes 4.
    if (tail && static_cast<ZSCons*>(list)->car.get() == zsl_lex_at)
        return ZSLInvocation::invocationWithCompressedList(static_cast<ZSCons*>(list)->cdr.get(),
                                                           items - 1);
    return list;
}

// A dot gets no special treatment here and becomes an ordinary item; [r at: 1 put: 2] passes a
// list of 5.
ZSObject* ZSLLex::readInvocation() {
    checkNesting();
    ZSLocal<ZSCons> head, tail;
    int items = 0;
    for (;;) {
        ZSObject* o = readInternal();
        if (o == zsl_lex_close_bracket) break;
        if (o == lex_end) error("%d: expected ']' before EOF", line_counter);
        if (o == zsl_lex_close_paren) error("%d: expected `]' but found `)'", line_counter);
        ZSLocal<ZSObject> po(o);
        zs_append_cell(head, tail, o);
        items++;
    }
    return ZSLInvocation::invocationWithList(head, items);
}

ZSObject* ZSLLex::readString() {
    for (;;) {
        int c = getByte();
        if (c == -1) eofError("%d: unexpected EOF (%s)");
        if (c == '"') break;
        if (c == '\n') {
            line_counter++;
            store(c);
            continue;
        }
        if (c != '\\') {
            store(c);
            continue;
        }
        c = getByte();
        switch (c) {
        case -1:
            eofError("%d: unexpected EOF after `\\' (%s)");
        // A backslash before a newline joins the lines: nothing is stored, but the line still
        // counts.
        case '\n':
            line_counter++;
            break;
        case 'n':
            store('\n');
            break;
        case 't':
            store('\t');
            break;
        case 'r':
            store('\r');
            break;
        case 'f':
            store('\f');
            break;
        case '0':
        case '1':
        case '2':
        case '3': {
            // Takes every octal digit that follows, not just three, and keeps the low 8 bits. \101
            // gives 1, 8, 65; \1012 goes on to 522, which is cut to 10.
            unsigned v = unsigned(c - '0');
            for (;;) {
                c = getByte();
                if (c < '0' || c > '7') {
                    // At the end of input this pushes nothing back, and the outer loop meets the
                    // end again and raises the error.
                    ungetByte(c);
                    break;
                }
                v = (v * 8 + unsigned(c - '0')) & 0xffu;
            }
            store(int(v));
            break;
        }
        // Covers \" and \\, and also 4 to 7, which start no octal escape.
        default:
            store(c);
            break;
        }
    }
    // The length is passed because the buffer has no closing zero.
    return ZSString::stringWithCString(buf, int(next - buf));
}

static bool ends_token(int c) {
    // The end of input, -1, passes the first test. Quote characters do not end a token, so a"b is
    // one symbol.
    return c < 33 || c == '(' || c == ')' || c == ';' || c == '[' || c == ']';
}

ZSObject* ZSLLex::readNumber(int c) {
    // States: 0 start, 1 sign, 2 integer digits, 3 point, 4 fraction digits, 5 exponent letter, 6
    // exponent sign, 7 exponent digits, 8 not a number. -12.5e3 runs through 1, 2, 2, 3, 4, 5, 7.
    int s = 0;
    for (;;) {
        if (c == '+' || c == '-')
            s = s == 0 ? 1 : s == 5 ? 6 : 8;
        else if (c == '.')
            s = s <= 2 ? 3 : 8;
        else if (c >= '0' && c <= '9')
            s = s <= 2 ? 2 : s <= 4 ? 4 : s <= 7 ? 7 : 8;
        else if (c == 'e' || c == 'E' || c == 'f' || c == 'F')
            s = s >= 2 && s <= 4 ? 5 : 8;
        else
            s = 8;
        store(c);
        c = getByte();
        if (s == 8 || ends_token(c)) break;
    }
    ungetByte(c);
    if (s == 2) return integerFromToken();
    if (s == 0 || s == 1 || s == 8 || (s == 3 && next - buf == 1)) {
        // A symbol after all: the last byte is read again by the symbol rule.
        int last = static_cast<unsigned char>(*--next);
        // The last byte may be a backslash whose escaped byte has just been pushed back, as in
        // 12\(, and readSymbol must see it to take the parenthesis literally. Earlier bytes stay
        // in the buffer.
        return readSymbol(last);
    }
    return floatFromToken();
}

ZSObject* ZSLLex::integerFromToken() {
    const char* p = buf;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    unsigned long long m = 0;
    bool overflow = false;
    for (; p < next; p++) {
        unsigned d = unsigned(*p - '0');
        // Tests whether m * 10 + d would pass the 64-bit limit, without computing it.
        if (m > (~0ull - d) / 10)
            overflow = true;
        else
            m = m * 10 + d;
    }
    if (!overflow && (neg ? m <= 2147483648ull : m <= 2147483647ull)) {
        long long v = neg ? -(long long)m : (long long)m;
        // These values share prebuilt objects; the index can be -1, so the table needs an entry
        // before element 0.
        if (v >= -1 && v <= 9) return zs_small_integers[v];
        return ZSNumber::numberWithInt(int(v));
    }
    // The negative limit is one larger. Negating in unsigned arithmetic keeps -9223372036854775808
    // from overflowing.
    if (!overflow && (neg ? m <= 9223372036854775808ull : m <= 9223372036854775807ull))
        return ZSNumber::numberWithLongLong(neg ? (long long)(0ull - m) : (long long)m);
    // Ends the text for %s; stepping back leaves the zero outside the token.
    store(0);
    next--;
    error("number too large: %s", buf);
}

// Powers of ten for the exponent digits: units, tens and hundreds.
static const double exponent_factors[3][10] = {
    {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9},
    {1e0, 1e10, 1e20, 1e30, 1e40, 1e50, 1e60, 1e70, 1e80, 1e90},
    {1e0, 1e100, 1e200, 1e300, 0, 0, 0, 0, 0, 0},
};

ZSObject* ZSLLex::floatFromToken() {
    const char* p = buf;
    const char* e = next;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    double h = 0;
    for (; p < e && *p >= '0' && *p <= '9'; p++)
        h = neg ? h * 10 - (*p - '0') : h * 10 + (*p - '0');
    if (p < e && *p == '.') {
        // The weight of the next fraction digit: 12.5 goes from 12 to 12 + 5 * 0.1.
        double w = 0.1;
        for (p++; p < e && *p >= '0' && *p <= '9'; p++) {
            h = neg ? h - (*p - '0') * w : h + (*p - '0') * w;
            w = w / 10;
        }
    }
    bool single = false;
    if (p < e) {
        // An f selects single precision and also introduces an exponent: 1.5f is 1.5 and 1f2 is
        // 100, both single.
        single = *p == 'f' || *p == 'F';
        p++;
        bool eneg = false;
        if (p < e && (*p == '+' || *p == '-')) eneg = *p++ == '-';
        // Zero stays zero whatever its exponent, and must not saturate.
        if (h != 0) {
            // Leading zeros would use up rows: 1e0005 must not count as a four-digit exponent.
            while (p < e && *p == '0')
                p++;
            bool saturate = false;
            int row = 0;
            // Goes from the units digit upwards, one table row per digit: 2e13 becomes 2e3, then
            // 2e13.
            for (const char* q = e; q > p; row++) {
                --q;
                if (row >= 3) {
                    saturate = true;
                    break;
                }
                double factor = exponent_factors[row][*q - '0'];
                // A zero entry stands for an exponent of 400 or more, beyond a double.
                if (factor == 0) {
                    saturate = true;
                    break;
                }
                if (!eneg) {
                    // Tested before multiplying, so the result clamps to DBL_MAX and does not
                    // become infinite; the division below clamps to DBL_MIN in the same way.
                    if (std::fabs(h) > DBL_MAX / factor) {
                        saturate = true;
                        break;
                    }
                    h *= factor;
                } else {
                    if (std::fabs(h) < DBL_MIN * factor) {
                        saturate = true;
                        break;
                    }
                    h /= factor;
                }
            }
            if (saturate) h = std::copysign(eneg ? DBL_MIN : DBL_MAX, h);
        }
    }
    if (!single) return ZSNumber::numberWithDouble(h);
    if (h > FLT_MAX)
        h = FLT_MAX;
    else if (h < -FLT_MAX)
        h = -FLT_MAX;
    else if (h != 0 && std::fabs(h) < FLT_MIN)
        h = std::copysign(double(FLT_MIN), h);
    return ZSNumber::numberWithFloat(float(h));
}

ZSObject* ZSLLex::readSymbol(int c) {
    while (!ends_token(c)) {
        if (c == '\\') {
            c = getByte();
            if (c == -1) eofError("%d: unexpected EOF after `\\' (%s)");
            if (c == '\n') line_counter++;
        }
        store(c);
        c = getByte();
    }
    // A space is used up, but a closing byte must reach the enclosing reader and a newline must be
    // counted by readInternal.
    if (c != ' ' && c != -1) ungetByte(c);
    int n = int(next - buf);
    // nil has no symbol object here: it reads as null, the empty list.
    if (n == 3 && memcmp(buf, "nil", 3) == 0) return nullptr;
    ZSSymbol* sym = ZSSymbol::symbolWithName(ZSString::stringWithCString(buf, n));
    // Skips a script's first line when #! stands there as a token of its own. A newline right
    // after it was pushed back, so skipLine ends at once and counts it.
    if (sym == zsl_lex_hash_bang && line_counter == 0) {
        if (!skipLine()) return lex_end;
        return readInternal();
    }
    return sym;
}

// The s-expression reader: what it builds, the printed forms it reads back,
// and its messages on malformed text.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "foundation/ZSLEval.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSVector.h"
#include "tests/foundation/lisp_support.h"

using namespace lisp_test;

namespace {

// Feeds text to a ZSLLex and checks the objects that come back. Most cases go through read1, which
// makes a fresh lexer and takes one datum; the error cases go through lisp and compare the message
// it answers. Results are judged by printed form, by pointer for symbols and small integers, and
// by type letter and bit pattern for other numbers. The round-trip test closes the loop by reading
// printed text again, and the line test keeps one lexer across several reads.
ZSLLex* lexer(const std::string& text) { return ZSLLex::lexerWithString(str(text)); }

// Text behind the first datum is not checked, so a case must put what it tests into the first
// datum.
ZSObject* read1(const std::string& text) { return lexer(text)->read(); }

// A wrong class is recorded as a failure, but the test goes on and the cast result is returned
// either way.
ZSNumber* number(ZSObject* o) {
    ZSNumber* n = zs_cast<ZSNumber>(o);
    EXPECT_NE(n, nullptr);
    return n;
}

// Comparing bit patterns is stricter than ==: it tells 0.0 from -0.0 and two neighbouring doubles
// from each other.
uint64_t bits(double d) {
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

class Reader : public Lisp {};

} // namespace

TEST_F(Reader, Data) {
    // Half of the backslashes belong to C++. The row with 1011 hands the reader one backslash and
    // four octal digits: octal 1011 is 521, and 521 mod 256 is 9, the tab. So an octal escape is
    // not cut at three digits, and the low byte is kept. Octal 101 is 65, the letter A. The "#!"
    // rows show that it opens a comment on the first line, but is a symbol after a newline.
    struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"(a b . c)", "(a b . c)"},
        {"(a . (b c))", "(a b c)"},
        {"(a .)", "(a)"},
        {"( . a)", "a"},
        {"nil", "nil"},
        {"()", "nil"},
        {"(nil t)", "(nil t)"},
        {"'x", "(quote x)"},
        {"(a 'b)", "(a (quote b))"},
        {"--5", "--5"},
        {"-", "-"},
        {"+", "+"},
        {"1+", "1+"},
        {".a", ".a"},
        {"1.2.3", "1.2.3"},
        {"a'b", "a'b"},
        {"x@y", "x@y"},
        {"1e39f", "1e39f"},
        {"a\\ b", "a b"},
        {"+5", "5"},
        {"\"\\101\"", "\"A\""},
        {"\"\\q\"", "\"q\""},
        {"\"a\\\nb\"", "\"ab\""},
        {"\"\\1011\"", "\"\\t\""},
        {"(@ x foo)", "(@x foo)"},
        {"(@ x foo 1 2)", "(@x foo 1 2)"},
        {"[x foo: 1 bar: 2]", "(@x foo:bar: 1 2)"},
        {"[x foo]", "(@x foo)"},
        {"[x a: 1 b:]", "(@x a: 1)"},
        {"#! x\n5", "5"},
        {"#!/bin/x", "#!/bin/x"},
        {"\n#! x\n5", "#!"},
        {"; only\n7 ; more", "7"},
        {"(a;c\nb)", "(a b)"},
        // The markers' names are plain symbols in data.
        {"(a *lex-close-paren* b)", "(a *lex-close-paren* b)"},
        {"[x *lex-close-bracket*]", "(@x *lex-close-bracket*)"},
        {"*lex-close-paren*", "*lex-close-paren*"},
        {"(*lex-eof*)", "(*lex-eof*)"},
        {"'*lex-eof*", "(quote *lex-eof*)"},
    };
    for (auto& c : cases)
        EXPECT_EQ(printed(read1(c.text)), c.printed) << c.text;
    // nil reads as null, t as the symbol t; interning gives the same symbol.
    EXPECT_EQ(read1("nil"), nullptr);
    EXPECT_EQ(read1("t"), zs_t);
    EXPECT_EQ(read1("abc"), intern_c_string("abc"));
    // A NUL byte stays in the string.
    ZSObject* nul = read1("\"a\\0b\"");
    // The escape ends at b, which is no octal digit, so the bytes are 97, 0, 98. The length has to
    // come from the object, as strlen would stop at 1.
    EXPECT_EQ(zs_string_length(nul), 3);
    EXPECT_EQ(zs_string_cstring(nul)[1], 0);
}

TEST_F(Reader, Numbers) {
    // Pointer equality shows that the reader hands out the shared number instead of making a new
    // one; "-0" lands on the shared 0.
    EXPECT_EQ(read1("7"), zs_small_integers[7]);
    EXPECT_EQ(read1("-1"), zs_small_integers[-1]);
    EXPECT_EQ(read1("-0"), zs_small_integers[0]);
    // The letter follows the size of the value: 2147483647 is still 'i', one more turns to 'q',
    // and the same happens one below -2147483648. 10 is the first number past the shared table.
    struct {
        const char* text;
        char letter;
        // The smallest value is written as a subtraction because C++ applies the minus sign after
        // reading the digits, and 9223372036854775808 does not fit a long long.
        long long value;
    } ints[] = {
        {"10", 'i', 10},
        {"2147483647", 'i', 2147483647},
        {"-2147483648", 'i', -2147483648LL},
        {"2147483648", 'q', 2147483648LL},
        {"-2147483649", 'q', -2147483649LL},
        {"9223372036854775807", 'q', 9223372036854775807LL},
        {"-9223372036854775808", 'q', -9223372036854775807LL - 1},
    };
    for (auto& c : ints) {
        ZSNumber* n = number(read1(c.text));
        EXPECT_EQ(n->encoding(), c.letter) << c.text;
        EXPECT_EQ(n->longLongValue(), c.value) << c.text;
    }
    // An 'f' takes the place of the 'e' and makes the result a float. Values out of range are
    // clamped: 1e400 gives DBL_MAX, not infinity, and 1e-400 gives DBL_MIN, not zero, while a zero
    // mantissa stays zero under any exponent, as in 0e999. The first row expects 3 * 0.1, which is
    // one step above the double nearest to 0.3.
    struct {
        const char* text;
        char letter;
        double value;
    } floats[] = {
        {"0.3", 'd', 3 * 0.1},
        {"5.", 'd', 5},
        {".5", 'd', 0.5},
        {"1e", 'd', 1},
        {"-.", 'd', 0},
        {"+.", 'd', 0},
        {"1f", 'f', 1},
        {"2.5f", 'f', 2.5},
        {"-1.5e2", 'd', -150},
        {"25e-1", 'd', 2.5},
        {"1e308", 'd', 1e8 * 1e300},
        {"1e400", 'd', DBL_MAX},
        {"1e1000", 'd', DBL_MAX},
        {"-2e308", 'd', -DBL_MAX},
        {"1e-400", 'd', DBL_MIN},
        {"0e999", 'd', 0},
        {"1f39", 'f', FLT_MAX},
        {"1f-39", 'f', FLT_MIN},
    };
    for (auto& c : floats) {
        ZSNumber* n = number(read1(c.text));
        EXPECT_EQ(n->encoding(), c.letter) << c.text;
        // For 'f' rows the expected value is narrowed to float and widened again, the path the
        // stored value takes. Without that, a row such as 0.1f would miss, since 0.1 loses bits as
        // a float. The bits also demand a positive zero for "-.".
        EXPECT_EQ(bits(n->doubleValue()), bits(double(c.letter == 'f' ? float(c.value) : c.value)))
            << c.text << " read as " << n->doubleValue();
    }
    // The 17-digit literal fixes the result by itself, without relying on how the test computes 3
    // * 0.1.
    EXPECT_EQ(bits(number(read1("0.3"))->doubleValue()), bits(0.30000000000000004));
}

// What "%#" writes, the reader reads back: reading the printed form again
// gives an equal object that prints the same.
TEST_F(Reader, ReadsBackPrintedForms) {
    std::string every;
    for (int b = 0; b < 256; b++)
        every += char(b);
    // Split literals keep C++ from taking the next digit into a hex escape. The strings put digits
    // behind control bytes because the reader's octal escapes run on: byte 1 before a 7, printed
    // as \1 and 7, would read back as octal 17, which is 15.
    const char* strings[] = {"",
                             "plain",
                             "a\t\"\x01"
                             "7",
                             "\\",
                             "\n\r\f\t",
                             "\x7f\x80\xe9\xff",
                             "\0012",
                             "\x03"
                             "0123"};
    std::vector<ZSObject*> objects;
    objects.push_back(str(every));
    for (const char* s : strings)
        objects.push_back(ZSString::stringWithCString(s, int(strlen(s))));
    // The length is passed because strlen would answer 0; the bytes are 0, 0 and the digit 7.
    objects.push_back(ZSString::stringWithCString("\0\0"
                                                  "7",
                                                  3));
    // The C type is not kept by printing: 65535 from an unsigned short comes back as 'i', and 1 <<
    // 40 as 'q'. The loop below therefore compares numbers with equal and not by letter.
    objects.push_back(ZSNumber::numberWithShort(-32768));
    objects.push_back(ZSNumber::numberWithUnsignedShort(65535));
    objects.push_back(ZSNumber::numberWithInt(-2147483647 - 1));
    objects.push_back(ZSNumber::numberWithUnsignedInt(4294967295u));
    objects.push_back(ZSNumber::numberWithLong(-9223372036854775807L - 1));
    objects.push_back(ZSNumber::numberWithUnsignedLong(4294967296UL));
    objects.push_back(ZSNumber::numberWithLongLong(9223372036854775807LL));
    objects.push_back(ZSNumber::numberWithUnsignedLongLong(1ULL << 40));
    objects.push_back(ZSNumber::numberWithFloat(1.5f));
    objects.push_back(ZSNumber::numberWithDouble(-2.25));
    objects.push_back(ZSNumber::numberWithDouble(0.1));
    for (const char* s :
         {"abc", "a-b", "*standard-out*", "+", "-", "1+", ".a", "&rest", "foo:bar:"})
        objects.push_back(intern_c_string(s));
    ZSLocal<ZSObject> nested(eval_text("'(a (b \"c\\td\" (1 . 2)) nil (((x))) -7 2.5 . z)"));
    objects.push_back(nested);
    objects.push_back(read1("(@ r setObject:forKey: \"v\" (k))"));
    // The second loop allocates while later objects still wait for their turn, so they are all
    // held through one vector.
    ZSVector* keep = ZSVector::vector();
    ZSLocal<ZSVector> pk(keep);
    for (ZSObject* o : objects)
        keep->addElement(o);
    // No entry may be null, because stringp is called through it; nil occurs just inside the
    // nested list.
    for (ZSObject* o : objects) {
        std::string text = printed(o);
        ZSObject* back = read1(text);
        // For lists and the message form this is the whole check. The branches below add one by
        // kind: bytes for strings, equal for numbers, the same pointer for symbols.
        EXPECT_EQ(printed(back), text);
        if (o->stringp()) {
            EXPECT_EQ(text_of(back), text_of(o)) << text;
        } else if (ZSNumber* n = zs_cast<ZSNumber>(o)) {
            EXPECT_NE(n->equal(back), nullptr) << text;
        } else if (o->symbolp()) {
            EXPECT_EQ(back, o) << text;
        }
    }
}

TEST_F(Reader, EndOfInputAndLines) {
    ZSLLex* lex = lexer("  ; nothing\n");
    ZSLocal<ZSLLex> pl(lex);
    EXPECT_EQ(lex->read(), zsl_lex_eof);
    // Reading past the end is allowed and repeats the marker.
    EXPECT_EQ(lex->read(), zsl_lex_eof);
    ZSLLex* two = lexer("\n\n(a\n \"x\ny\") b");
    ZSLocal<ZSLLex> p2(two);
    EXPECT_EQ(printed(two->read()), "(a \"x\\ny\")");
    // Four newlines lie before the end of the list, one of them inside the string, and line()
    // counts from 1, so it answers 5. The error messages below count from 0.
    EXPECT_EQ(number(two->line())->intValue(), 5);
    EXPECT_EQ(two->read(), intern_c_string("b"));
    EXPECT_EQ(two->read(), zsl_lex_eof);
}

TEST_F(Reader, Errors) {
    // The number in front is the count of newlines passed so far: two comment lines before a
    // bracket give 2. The "number too large" messages carry no such number; their limits are
    // tested one step outside the range of a long long.
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {")", "0: unbalanced parenthesis"},
        {"\n\n]", "2: unbalanced parenthesis"},
        {"')", "0: unbalanced parenthesis"},
        {"(a\n]", "1: expected `)' but found `]'"},
        {"(a . b c)", "0: too many items after `.'"},
        {"(a . . b)", "0: too many `.'"},
        {"[a\n b", "1: expected ']' before EOF"},
        {"[a )", "0: expected `]' but found `)'"},
        // Escaped newlines in strings and symbols, and comment lines, count.
        {"\"a\\\nb\" )", "1: unbalanced parenthesis"},
        {"(a\\\nb ]", "1: expected `)' but found `]'"},
        {"; one\n; two\n)", "2: unbalanced parenthesis"},
        {"(a ; c\n]", "1: expected `)' but found `]'"},
        {"#! x\n)", "1: unbalanced parenthesis"},
        {"99999999999999999999", "number too large: 99999999999999999999"},
        {"-9223372036854775809", "number too large: -9223372036854775809"},
        {"9223372036854775808", "number too large: 9223372036854775808"},
    };
    // message_text leaves out the receiver's printed form, which the last loop checks on the whole
    // string.
    for (auto& c : cases)
        EXPECT_EQ(message_text(lisp(c.text)), std::string("error: ") + c.message) << c.text;
    // The end of input inside a datum names the system's error text.
    struct {
        const char* text;
        const char* start;
    } eofs[] = {
        {"\"abc", "error: 0: unexpected EOF ("},
        {"\n\"a\nb", "error: 2: unexpected EOF ("},
        {"\"a\\", "error: 0: unexpected EOF after `\\' ("},
        {"a\\", "error: 0: unexpected EOF after `\\' ("},
        {"(a b", "error: 0: expected ')' before EOF ("},
        {"'", "error: 0: unexpected EOF ("},
    };
    for (auto& c : eofs) {
        std::string m = message_text(lisp(c.text));
        // rfind with position 0 is a starts-with test. What stands in the parentheses is the
        // system's text, so just the start and the closing parenthesis are compared.
        EXPECT_EQ(m.rfind(c.start, 0), 0u) << c.text << ": " << m;
        EXPECT_EQ(m.back(), ')') << m;
    }
    // Nesting deeper than the stack holds is an error, not a crash.
    for (const char* open : {"(", "[", "'", "(a . "}) {
        // Each opening nests in its own way: a list, a bracket form, a quote, and a list in the
        // tail after a dot. A million levels need a depth check on each of these paths.
        std::string deep;
        for (int i = 0; i < 1000000; i++)
            deep += open;
        EXPECT_EQ(message_text(lisp(deep)), "error: 0: expression nested too deeply") << open;
    }
    // The message follows the reader's printed form.
    for (const char* text : {")", "99999999999999999999"}) {
        std::string whole = lisp(text);
        EXPECT_EQ(whole.rfind("error: #<\"ZSLLex\" ", 0), 0u) << whole;
        EXPECT_NE(whole.find(" at line 0 on #<"), std::string::npos) << whole;
    }
}

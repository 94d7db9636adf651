// The scanner: texts to tokens with their values, and its diagnostics.
#include <gtest/gtest.h>

#include "compiler/frontend/frontend.h"
#include "frontend_support.h"

namespace {

struct Case {
    const char* text;
    const char* tokens;
    const char* diagnostics;
};

void check(const Case& c) {
    ScanResult r = scan(c.text);
    EXPECT_EQ(r.tokens, c.tokens) << "text: " << c.text;
    EXPECT_EQ(r.diagnostics, c.diagnostics) << "text: " << c.text;
}

} // namespace

TEST(Scanner, NamesOperatorsAndKeywords) {
    const Case cases[] = {
        {"a-b", "IDENTIFIER a-b\n", ""},
        {"a - b", "IDENTIFIER a\n'-'\nIDENTIFIER b\n", ""},
        {"a-", "IDENTIFIER a\n'-'\n", ""},
        {"x--y x-1 a--", "IDENTIFIER x--y\nIDENTIFIER x-1\nIDENTIFIER a\nMINMIN\n", ""},
        {"_x", "'_'\nIDENTIFIER x\n", ""},
        {"id void nil old", "RECEIVER\nVOID\nNIL\nOLD\n", ""},
        {"int selector boolean", "BASIC_TYPE int\nBASIC_TYPE selector\nBASIC_TYPE boolean\n", ""},
        {"State Runtime", "TYPE 1\nTYPE 1\n", ""},
        {"+= >>>= ||= &&= |=", "ASSIGN 6\nASSIGN 10\nASSIGN 21\nASSIGN 20\nASSIGN 12\n", ""},
        {">>> >> -> || ++", "LSR\nSHR\nIMPLIES\nOR\nPLUSPLUS\n", ""},
        {"a\rb", "IDENTIFIER a\n\\13\nIDENTIFIER b\n", ""},
        {"@#$", "'@'\n'#'\n'$'\n", ""},
    };
    for (const Case& c : cases)
        check(c);
    // A NUL byte is a stray character, not the end of the file.
    ScanResult r = scan(std::string("a\0b", 3));
    EXPECT_EQ(r.tokens, "IDENTIFIER a\ninvalid token\nIDENTIFIER b\n");
}

TEST(Scanner, Numbers) {
    const Case cases[] = {
        {"2147483647", "NUMBER 2147483647:int\n", ""},
        {"2147483648", "NUMBER 2147483648:long\n", ""},
        {"0xffffffff 0x7fffffff", "NUMBER 4294967295:long\nNUMBER 2147483647:int\n", ""},
        {"10l 7L", "NUMBER 10:long\nNUMBER 7:long\n", ""},
        {"0xffffffffffffffffL", "NUMBER -1:long\n", ""},
        {"9223372036854775807", "NUMBER 9223372036854775807:long\n", ""},
        {"9223372036854775808", "NUMBER -9223372036854775808:long\n",
         "t.t:1: number too large: 9223372036854775808\n"},
        {"99999999999999999999", "NUMBER 7766279631452241919:long\n",
         "t.t:1: number too large: 99999999999999999999\n"
         "t.t:1: number too large: 99999999999999999999\n"},
        {"017 08", "NUMBER 15:int\nNUMBER 0:int\n", "t.t:1: bad digit 8 for base 8\n"},
        {"1e5", "NUMBER 1:int\n", "t.t:1: bad digit e for base 10\n"},
        {"2d5", "NUMBER 2:int\n", "t.t:1: bad digit d for base 10\n"},
        {"0x 1.", "NUMBER 0:int\nIDENTIFIER x\nNUMBER 1:int\n'.'\n", ""},
        {"1.5 1.5e3 1.5e-3", "NUMBER 1.5:float\nNUMBER 1.5e3:float\nNUMBER 1.5e-3:float\n", ""},
        {"2d+5 1.5d 2.5D3", "NUMBER 2e+5:double\nNUMBER 1.5:double\nNUMBER 2.5e3:double\n", ""},
        // An exponent without digits never reaches the C output.
        {"1.5e 2d+ 1.5e-", "NUMBER\nNUMBER\nNUMBER\n",
         "t.t:1: malformed number: 1.5e\nt.t:1: malformed number: 2d+\n"
         "t.t:1: malformed number: 1.5e-\n"},
        // Neither does a value that its type cannot hold or that becomes
        // zero; the limits of float and double and a subnormal are values.
        {"3.4028235e38 1.4e-45 1.7976931348623157d308 4.9d-324",
         "NUMBER 3.4028235e38:float\nNUMBER 1.4e-45:float\nNUMBER 1.7976931348623157e308:double\n"
         "NUMBER 4.9e-324:double\n",
         ""},
        {"3.5e38 1.0e-46 1.8d308 1d-330", "NUMBER\nNUMBER\nNUMBER\nNUMBER\n",
         "t.t:1: number too large: 3.5e38\nt.t:1: number too small: 1.0e-46\n"
         "t.t:1: number too large: 1.8d308\nt.t:1: number too small: 1d-330\n"},
        {"'a' '\\n' '\\''", "NUMBER 'a':byte\nNUMBER '\\n':byte\nNUMBER '\\'':byte\n", ""},
        // C's character constants hold no raw line end.
        {"'\n' '\r'", "NUMBER '\\012':byte\nNUMBER '\\015':byte\n", ""},
        {"'' 'ab'", "NUMBER '':byte\nNUMBER 'ab':byte\n",
         "t.t:1: bad ASCII byte constant\nt.t:1: bad ASCII byte constant\n"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(Scanner, StringConstantsAreSharedByText) {
    ScanResult first = scan("\"hi\" \"ho\"");
    ScanResult again = scan("\"hi\" \"a\\nb\"");
    // The name holds the unit, the input's base name, the file (no extension
    // is open) and the literal's number over the whole run; equal texts share
    // the first constant, and the numbers of repeated literals are skipped.
    std::string hi = "STRING_CST \"hi\":u_in_t_t_";
    EXPECT_EQ(first.tokens.substr(0, hi.size()), hi);
    auto name_of = [](const std::string& tokens, int line) {
        std::string l = tokens;
        for (int i = 0; i < line; ++i)
            l = l.substr(l.find('\n') + 1);
        return l.substr(0, l.find('\n'));
    };
    EXPECT_EQ(name_of(again.tokens, 0), name_of(first.tokens, 0));
    std::string ho = name_of(first.tokens, 1), anb = name_of(again.tokens, 1);
    int n_ho = std::stoi(ho.substr(ho.rfind('_') + 1));
    int n_anb = std::stoi(anb.substr(anb.rfind('_') + 1));
    EXPECT_EQ(n_anb, n_ho + 2);
    EXPECT_EQ(anb.substr(0, 27), "STRING_CST \"a\\nb\":u_in_t_t_");
    // A literal over two lines counts the line.
    EXPECT_EQ(scan("\"a\nb\" x").lines, 2);
}

TEST(Scanner, CommentsAndDocumentation) {
    const Case cases[] = {
        {"a\n// x\n// y\nz // w\n", "IDENTIFIER a\nIDENTIFIER z\n", "t.t:2: warning: // comment\n"},
        {"a\n\n\n// x\n// y\n", "IDENTIFIER a\n", "t.t:4: warning: // comment\n"},
        {"a // x", "IDENTIFIER a\n'/'\n'/'\nIDENTIFIER x\n", ""},
        {"/* a /* b */ c", "IDENTIFIER c\n", "t.t:1: warning: `/*' in comment\n"},
        {"/*/ x */ y /**/z", "IDENTIFIER y\nIDENTIFIER z\n", ""},
        {"\n/* never\n\n", "", "t.t:4: unterminated comment\nt.t:2: comment started here\n"},
        {"<c>int x;</c>", "C_LITERAL \"int x;\"\n", ""},
        {"<doc> stuff <b> </doc> a <C>x</C>b <>y</>c", "IDENTIFIER a\nIDENTIFIER b\nIDENTIFIER c\n",
         ""},
        {"<doc>\n x", "", "t.t:2: unterminated <doc> documentation\nt.t:1: <doc> started here\n"},
    };
    for (const Case& c : cases)
        check(c);
    no_comment_warning = 1;
    check({"// x\n", "", ""});
    no_comment_warning = 0;
}

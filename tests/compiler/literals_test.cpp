// Literals: numbers with their suffixes and types, string constants declared
// once per C file, literal C text.
#include "foundation/ZSDictionary.h"
#include "foundation/ZSNumber.h"
#include "tree_support.h"
#include "unitinfo/VNKSelector.h"

using namespace tree_test;

namespace {

class Literals : public TreeTest {};

TEST_F(Literals, NumbersAreWrittenWithTheSuffixOfTheirType) {
    EXPECT_EQ(
        str(KLCNumberCST::numberWithValue(ZSNumber::numberWithInt(5), basic(KLC_LONG))->result()),
        "5LL");
    EXPECT_EQ(
        str(KLCNumberCST::numberWithValue(ZSNumber::numberWithInt(5), basic(KLC_INT))->result()),
        "5");
    // A value given as text keeps its spelling, here hexadecimal, and only gains the suffix.
    EXPECT_EQ(str(KLCNumberCST::numberWithValue(S("0x10"), basic(KLC_LONG))->result()), "0x10LL");
    EXPECT_EQ(str(KLCNumberCST::numberWithValue(S("2.5"), basic(KLC_DOUBLE))->result()), "2.5");
    // A number of the foundation, typed by its letter.
    struct {
        // The kind is the type expected for the number: a C char becomes a byte and a short
        // becomes a char. The text is the C literal expected for it.
        ZSNumber* number;
        int kind;
        const char* text;
    } rows[] = {
        {ZSNumber::numberWithChar(3), KLC_BYTE, "3"},
        {ZSNumber::numberWithShort(4), KLC_CHAR, "4"},
        {ZSNumber::numberWithInt(-6), KLC_INT, "-6"},
        {ZSNumber::numberWithLongLong(7), KLC_LONG, "7LL"},
        {ZSNumber::numberWithFloat(1.5f), KLC_FLOAT, "1.5"},
        {ZSNumber::numberWithDouble(2.25), KLC_DOUBLE, "2.25"},
        // Every digit a floating number holds; a byte in decimal.
        {ZSNumber::numberWithDouble(1e-10), KLC_DOUBLE, "1e-10"},
        {ZSNumber::numberWithDouble(0.1), KLC_DOUBLE, "0.10000000000000001"},
        {ZSNumber::numberWithChar(10), KLC_BYTE, "10"},
    };
    for (auto& r : rows) {
        // No type is passed; it is derived from the number itself. The value 0.1 needs 17
        // significant digits to be read back unchanged, while 1e-10 stays short because its
        // further digits are zeros.
        KLCNumberCST* n = KLCNumberCST::numberWithNumber(r.number);
        EXPECT_EQ(n->type(), basic(r.kind)) << r.text;
        EXPECT_EQ(str(n->result()), r.text);
        EXPECT_TRUE(n->constantp());
    }
    Diagnostics d;
    // A plain long has no type here. It is reported once and the type is null, but the literal is
    // still written, as 8L.
    KLCNumberCST* l = KLCNumberCST::numberWithNumber(ZSNumber::numberWithLong(8));
    EXPECT_EQ(l->type(), nullptr);
    EXPECT_EQ(str(l->result()), "8L");
    EXPECT_EQ(d.errors(), 1);
    EXPECT_NE(d.text().find("unknown ZSNumber encoding `l' (108)"), std::string::npos) << d.text();
}

TEST_F(Literals, StringConstantsAreDeclaredOnce) {
    VNKStringCST* hello = VNKStringCST::stringWithString(S("hello"), S("lit_f_0"));
    KLCStringCST* literal = hello->semanticsAs<KLCStringCST>();
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->type(), byte_string_type);
    EXPECT_TRUE(literal->constantp());
    COutput out;
    // Asked twice on purpose: the second call must add nothing.
    literal->precompile();
    literal->precompile();
    std::string c = out.text();
    std::string extern_line = "extern i_kal_ByteString _cst_lit_f_0;\n";
    // The declaration has to be the last line of the text, and the next check, where first and
    // last occurrence coincide, proves that it is the only one.
    EXPECT_EQ(c.find(extern_line), c.size() - extern_line.size()) << c;
    EXPECT_EQ(c.find(extern_line), c.rfind(extern_line));
    EXPECT_EQ(str(literal->result()), "_cst_lit_f_0");
    // The table is keyed by the string's contents, not by its C name.
    EXPECT_EQ(string_constant_table->objectForKey(S("hello")), hello);
    // Taking the address shows that the declared type is complete enough for use.
    EXPECT_COMPILES(c + "void *p = &_cst_lit_f_0;");
}

TEST_F(Literals, LiteralCText) {
    KLCForeignExpr* zero = KLCForeignExpr::foreignWithType(basic(KLC_INT), S("0"));
    EXPECT_EQ(str(zero->result()), "0");
    EXPECT_EQ(str(zero_expression->result()), "0");
    // The zero expression has the type of any instance, which is what lets nil go where an object
    // of any class is wanted.
    EXPECT_EQ(zero_expression->type(), klc_meta(vnk_any_instance));
    KLCAsm* text = KLCAsm::asmWithType(basic(KLC_VOID), S("puts (\"x\")"));
    // The position comes out as a line marker ahead of the text. The text itself is copied as it
    // stands, quotes included, and gets no semicolon.
    text->initWithLine(4, S("a.t"));
    COutput out;
    text->compileStatement();
    EXPECT_EQ(out.text(), "\n# 4 \"a.t\"\n puts (\"x\")");
}

} // namespace

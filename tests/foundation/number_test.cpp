// Numbers: making, converting and printing every letter; the guarded
// conversions; the shared small integers.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/ZSNumber.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "number_types.h"

namespace {

// Checks number objects against the compiler's own arithmetic, the C library's printf and
// hand-worked tables. Sample values are cast to a letter's C type, made into numbers by that
// letter's factory, then read back through each conversion and compared with a plain static_cast
// of the held value. Conversions that must end the process run as death tests, which match both
// exit code and message. The fixture has the small integers made before each test, and the last
// test needs them to outlive several garbage collections.
class NumberTest : public NumberHeap {};

// The target type picks the method at compile time, so one template body can check every
// conversion. long and long long are distinct types even where they have the same width, so each
// reaches its own method. Whatever matches no branch falls to doubleValue.
template <class T> T value_as(ZSNumber* n) {
    if constexpr (std::is_same_v<T, char>)
        return n->charValue();
    else if constexpr (std::is_same_v<T, unsigned char>)
        return n->unsignedCharValue();
    else if constexpr (std::is_same_v<T, short>)
        return n->shortValue();
    else if constexpr (std::is_same_v<T, unsigned short>)
        return n->unsignedShortValue();
    else if constexpr (std::is_same_v<T, int>)
        return n->intValue();
    else if constexpr (std::is_same_v<T, unsigned int>)
        return n->unsignedIntValue();
    else if constexpr (std::is_same_v<T, long>)
        return n->longValue();
    else if constexpr (std::is_same_v<T, unsigned long>)
        return n->unsignedLongValue();
    else if constexpr (std::is_same_v<T, long long>)
        return n->longLongValue();
    else if constexpr (std::is_same_v<T, unsigned long long>)
        return n->unsignedLongLongValue();
    else if constexpr (std::is_same_v<T, float>)
        return n->floatValue();
    else
        return n->doubleValue();
}

// Integer targets go to the integerP methods and floating ones to the floatP methods. These end
// the process when the number's letter is of the other kind, so a caller outside a death test must
// match the kinds first.
template <class T> T guarded_value_as(ZSNumber* n) {
    if constexpr (std::is_same_v<T, char>)
        return n->integerPCharValue();
    else if constexpr (std::is_same_v<T, unsigned char>)
        return n->integerPUnsignedCharValue();
    else if constexpr (std::is_same_v<T, short>)
        return n->integerPShortValue();
    else if constexpr (std::is_same_v<T, unsigned short>)
        return n->integerPUnsignedShortValue();
    else if constexpr (std::is_same_v<T, int>)
        return n->integerPIntValue();
    else if constexpr (std::is_same_v<T, unsigned int>)
        return n->integerPUnsignedIntValue();
    else if constexpr (std::is_same_v<T, long>)
        return n->integerPLongValue();
    else if constexpr (std::is_same_v<T, unsigned long>)
        return n->integerPUnsignedLongValue();
    else if constexpr (std::is_same_v<T, long long>)
        return n->integerPLongLongValue();
    else if constexpr (std::is_same_v<T, unsigned long long>)
        return n->integerPUnsignedLongLongValue();
    else if constexpr (std::is_same_v<T, float>)
        return n->floatPFloatValue();
    else
        return n->floatPDoubleValue();
}

// Whether a floating value, truncated, is a value of the integer type T.
template <class T> bool in_range(long double x) {
    // Nothing is refused for a floating target: a value too large for float becomes infinity
    // rather than an error.
    if constexpr (std::is_floating_point_v<T>)
        return true;
    else {
        // Truncating before comparing follows C's conversion, which drops the fraction first:
        // 255.9 fits unsigned char as 255, and -0.5 fits an unsigned type as 0, while -2.7 becomes
        // -2 and does not.
        long double t = std::trunc(x);
        return t >= (long double)std::numeric_limits<T>::min() &&
               t <= (long double)std::numeric_limits<T>::max();
    }
}

// The values sit on or next to the edges of the 8, 16, 32 and 64 bit types, so that narrowing
// changes many of them: 200 as a signed 8-bit value is -56, and 65536 as an unsigned short is 0.
const long long kIntegerSamples[] = {0,
                                     1,
                                     -1,
                                     127,
                                     128,
                                     200,
                                     -56,
                                     255,
                                     256,
                                     65535,
                                     65536,
                                     -32769,
                                     2147483647,
                                     -2147483647 - 1,
                                     4294967295LL,
                                     1LL << 40,
                                     LLONG_MIN,
                                     LLONG_MAX};
// Fractions of both signs show truncation toward zero, and 0.1 differs between float and double.
// 1e30 still fits a float but exceeds every integer type, so its integer conversions are skipped
// here.
const double kFloatingSamples[] = {0.0,   1.0,   -1.0,    -2.7, 0.1,  200.5,
                                   -56.9, 255.9, 65535.9, 1e9,  -1e9, 1099511627776.0,
                                   -0.5,  1e30};

// Every conversion of a number agrees with C's conversion of the value the
// number holds (the compiler is the oracle).
template <char A, class T> void check_conversion(ZSNumber* n, Held<A> held) {
    // The same checks run for every pair of letter and type, so a failure needs this trace to tell
    // which pair it came from.
    SCOPED_TRACE(std::string("letter ") + A + " to " + typeid(T).name());
    // Casting an out-of-range floating value to an integer is undefined in C++, so the expected
    // value below must not be computed for one. The return leaves the method uncalled too, since
    // it would end the process.
    if constexpr (std::is_floating_point_v<Held<A>> && std::is_integral_v<T>) {
        if (!in_range<T>(held)) return; // an error, tested below
    }
    // The cast starts from the held value, not from the sample first given, so any narrowing done
    // when the number was stored is already in it.
    T expect = static_cast<T>(held);
    EXPECT_EQ(value_as<T>(n), expect);
    // The guarded conversions answer the same for the letters they accept.
    if constexpr (std::is_floating_point_v<Held<A>> == std::is_floating_point_v<T>) {
        // Reached only when the letter and the target are both integer or both floating; with
        // mixed kinds the guarded call would exit and take the test program with it.
        EXPECT_EQ(guarded_value_as<T>(n), expect);
    }
}

template <char A> void check_all_conversions(typename Letter<A>::type x) {
    ZSNumber* n = Letter<A>::make(x);
    // ASSERT_EQ returns from this function only, so a wrong letter skips the conversions of this
    // one value and the caller's loop goes on.
    ASSERT_EQ(n->encoding(), A);
    // Changes the value only for l and L, which keep 32 bits. With L, -32769 arrives as a huge
    // unsigned long and is held as 4294934527, so its long long conversion is expected to give
    // that and not -32769.
    Held<A> held = static_cast<Held<A>>(x);
    check_conversion<A, char>(n, held);
    check_conversion<A, unsigned char>(n, held);
    check_conversion<A, short>(n, held);
    check_conversion<A, unsigned short>(n, held);
    check_conversion<A, int>(n, held);
    check_conversion<A, unsigned int>(n, held);
    check_conversion<A, long>(n, held);
    check_conversion<A, unsigned long>(n, held);
    check_conversion<A, long long>(n, held);
    check_conversion<A, unsigned long long>(n, held);
    check_conversion<A, float>(n, held);
    check_conversion<A, double>(n, held);
}

TEST_F(NumberTest, EveryConversionOfEveryLetterIsCsConversion) {
    for_each_letter([]<char A>() {
        using T = typename Letter<A>::type;
        // Each kind of letter gets samples of its own kind. Casting 1e30 to an integer letter's
        // type would be undefined, whereas casting any integer sample to a narrower integer just
        // wraps.
        if constexpr (std::is_floating_point_v<T>) {
            for (double x : kFloatingSamples)
                check_all_conversions<A>(static_cast<T>(x));
        } else {
            for (long long x : kIntegerSamples)
                check_all_conversions<A>(static_cast<T>(x));
        }
    });
}

// The letters l and L hold 32 bits: a long keeps its low half, sign- or
// zero-extended again by the conversions.
TEST_F(NumberTest, LongLettersHoldThirtyTwoBits) {
    // The low 32 bits are 0xfffffffe, which is -2 when sign-extended and 4294967294 when
    // zero-extended. The shift by 40 needs a 64-bit long.
    ZSNumber* l = ZSNumber::numberWithLong((1L << 40) - 2);
    EXPECT_EQ(l->longValue(), -2);
    EXPECT_EQ(l->longLongValue(), -2);
    ZSNumber* L = ZSNumber::numberWithUnsignedLong((1UL << 40) - 2);
    EXPECT_EQ(L->unsignedLongValue(), 4294967294UL);
    EXPECT_EQ(L->unsignedLongLongValue(), 4294967294ULL);
    // The held 4294967294 does not fit an int and wraps to -2, the same bits read as signed.
    EXPECT_EQ(L->intValue(), -2);
}

// An initialiser writes only its member's width.
TEST_F(NumberTest, InitialiserStoresOnlyItsWidth) {
    // Storing -1 first sets all 64 bits, so any byte the later initialiser leaves alone stays
    // visible as 0xff.
    ZSNumber* n = ZSNumber::numberWithLongLong(-1);
    n->initWithShort(5);
    EXPECT_EQ(n->encoding(), 's');
    // The conversion goes by the new letter and reads only the short, so the leftover high bytes
    // do not show.
    EXPECT_EQ(n->intValue(), 5);
    // Reads the whole 64-bit member: the short replaced the low two bytes with 0x0005 and the
    // other six are still 0xff. That layout holds on a little-endian machine.
    EXPECT_EQ(n->v.q, (long long)(0xffffffffffff0005ULL));
}

// One row of expectations: a way to make the number, its letter, and what each conversion and
// print must give.
struct Example {
    // A plain function pointer, which a lambda without captures converts to. The number is thus
    // made when the loop reaches its row, not while the table is being built.
    ZSNumber* (*make)();
    char letter;
    int intValue;
    // For a negative floating row this and the unsigned long long field are placeholders, and the
    // loop does not read them.
    unsigned unsignedIntValue;
    long long longLongValue;
    unsigned long long unsignedLongLongValue;
    // Compared exactly, so it must be the double the conversion really gives: double(0.1f) rather
    // than 0.1, and 18446744073709551616.0 for ULLONG_MAX, which rounds up to 2^64.
    double doubleValue;
    // For the char letters this is the raw byte, not its digits: 200 prints as the single byte
    // 0xc8 and 65 as A.
    const char* printed;
};

TEST_F(NumberTest, ExamplesConvertAndPrint) {
    const Example examples[] = {
        {[] { return ZSNumber::numberWithUnsignedChar(200); }, 'C', 200, 200, 200, 200, 200.0,
         "\xc8"},
        {[] { return ZSNumber::numberWithUnsignedShort(65535); }, 'S', 65535, 65535, 65535, 65535,
         65535.0, "65535"},
        {[] { return ZSNumber::numberWithUnsignedLongLong(1ULL << 40); }, 'Q', 0, 0, 1LL << 40,
         1ULL << 40, 1099511627776.0, "1099511627776"},
        {[] { return ZSNumber::numberWithInt(-1); }, 'i', -1, 4294967295u, -1,
         18446744073709551615ULL, -1.0, "-1"},
        {[] { return ZSNumber::numberWithDouble(-2.7); }, 'd', -2, 0, -2, 0, -2.7, "-2.700000"},
        {[] { return ZSNumber::numberWithFloat(0.1f); }, 'f', 0, 0, 0, 0, double(0.1f), "0.100000"},
        {[] { return ZSNumber::numberWithDouble(1.5); }, 'd', 1, 1, 1, 1, 1.5, "1.500000"},
        {[] { return ZSNumber::numberWithChar('A'); }, 'c', 65, 65, 65, 65, 65.0, "A"},
        {[] { return ZSNumber::numberWithUnsignedLong(4294967295UL); }, 'L', -1, 4294967295u,
         4294967295LL, 4294967295ULL, 4294967295.0, "4294967295"},
        {[] { return ZSNumber::numberWithLong(-5); }, 'l', -5, 4294967291u, -5,
         18446744073709551611ULL, -5.0, "-5"},
        {[] { return ZSNumber::numberWithLongLong(LLONG_MIN); }, 'q', 0, 0, LLONG_MIN, 1ULL << 63,
         -9223372036854775808.0, "-9223372036854775808"},
        {[] { return ZSNumber::numberWithUnsignedLongLong(ULLONG_MAX); }, 'Q', -1, 4294967295u, -1,
         ULLONG_MAX, 18446744073709551616.0, "18446744073709551615"},
    };
    for (const Example& e : examples) {
        ZSNumber* n = e.make();
        SCOPED_TRACE(e.printed);
        EXPECT_EQ(n->encoding(), e.letter);
        EXPECT_EQ(n->intValue(), e.intValue);
        // (A negative floating value has no unsigned conversion.)
        if (!n->floatp() || e.doubleValue >= 0) {
            // Negative integers do come here, since they wrap: -1 gives 4294967295 as unsigned
            // int.
            EXPECT_EQ(n->unsignedIntValue(), e.unsignedIntValue);
            EXPECT_EQ(n->unsignedLongLongValue(), e.unsignedLongLongValue);
        }
        EXPECT_EQ(n->longLongValue(), e.longLongValue);
        EXPECT_EQ(n->doubleValue(), e.doubleValue);
        EXPECT_EQ(printed(n), e.printed);
        // Quoted and plain printing are the same.
        EXPECT_EQ(printed(n, true), e.printed);
    }
    // Narrowing keeps the low bits and rereads them in the target's signedness: 0xffff as a short
    // is -1, and 200 as a char is 200 - 256 = -56.
    EXPECT_EQ(ZSNumber::numberWithUnsignedShort(65535)->shortValue(), -1);
    EXPECT_EQ(ZSNumber::numberWithInt(-1)->unsignedCharValue(), 255);
    EXPECT_EQ(ZSNumber::numberWithUnsignedChar(200)->charValue(), -56);
}

// Printing matches the C library's printf with the letter's format.
TEST_F(NumberTest, PrintingMatchesPrintf) {
    // The longest text is 1e30 with %f: 31 digits, the point and six decimals, 38 characters in
    // all.
    char buf[128];
    for (long long x : kIntegerSamples) {
        snprintf(buf, sizeof buf, "%d", short(x));
        EXPECT_EQ(printed(ZSNumber::numberWithShort(short(x))), buf);
        snprintf(buf, sizeof buf, "%u", unsigned(static_cast<unsigned short>(x)));
        EXPECT_EQ(printed(ZSNumber::numberWithUnsignedShort(static_cast<unsigned short>(x))), buf);
        snprintf(buf, sizeof buf, "%d", int(x));
        EXPECT_EQ(printed(ZSNumber::numberWithInt(int(x))), buf);
        snprintf(buf, sizeof buf, "%u", unsigned(x));
        EXPECT_EQ(printed(ZSNumber::numberWithUnsignedInt(unsigned(x))), buf);
        // The cast to 32 bits mirrors what the letter l holds: 4294967295 must print as -1, and
        // 1LL << 40 as 0.
        snprintf(buf, sizeof buf, "%ld", long(int32_t(x)));
        EXPECT_EQ(printed(ZSNumber::numberWithLong(long(x))), buf);
        snprintf(buf, sizeof buf, "%lu", (unsigned long)(uint32_t(x)));
        EXPECT_EQ(printed(ZSNumber::numberWithUnsignedLong((unsigned long)x)), buf);
        snprintf(buf, sizeof buf, "%lld", x);
        EXPECT_EQ(printed(ZSNumber::numberWithLongLong(x)), buf);
        snprintf(buf, sizeof buf, "%llu", (unsigned long long)x);
        EXPECT_EQ(printed(ZSNumber::numberWithUnsignedLongLong((unsigned long long)x)), buf);
        // The expected string is built with a length because several samples, such as 0 and 256,
        // have a low byte of zero. A C string would end there and compare as empty.
        EXPECT_EQ(printed(ZSNumber::numberWithChar(char(x))), std::string(1, char(x)));
        EXPECT_EQ(printed(ZSNumber::numberWithUnsignedChar((unsigned char)x)),
                  std::string(1, char(x)));
    }
    for (double x : kFloatingSamples) {
        // Rounding to float comes first, so 65535.9 is expected as 65535.898438 here but as
        // 65535.900000 for the double below.
        snprintf(buf, sizeof buf, "%f", double(float(x)));
        EXPECT_EQ(printed(ZSNumber::numberWithFloat(float(x))), buf);
        snprintf(buf, sizeof buf, "%lf", x);
        EXPECT_EQ(printed(ZSNumber::numberWithDouble(x)), buf);
    }
}

TEST_F(NumberTest, Predicates) {
    EXPECT_TRUE(ZSNumber::numberWithFloat(0.1f)->floatp());
    EXPECT_FALSE(ZSNumber::numberWithFloat(0.1f)->integerp());
    EXPECT_TRUE(ZSNumber::numberWithDouble(1)->floatp());
    EXPECT_TRUE(ZSNumber::numberWithInt(1)->integerp());
    EXPECT_FALSE(ZSNumber::numberWithUnsignedLongLong(1)->floatp());
    ZSNumber* bad = ZSNumber::numberWithInt(1);
    // An unknown letter counts as an integer, so integerp means "not floating" and does not prove
    // that the letter is valid.
    bad->letter = 'x';
    EXPECT_TRUE(bad->integerp());
    EXPECT_FALSE(bad->floatp());
}

TEST_F(NumberTest, BadLetterPrintsItsAddressAndLetter) {
    ZSNumber* n = bad_number();
    char buf[64];
    // The text holds the object's own address in hex without a 0x prefix, so it must be built from
    // the same number that is printed. Printing a bad letter returns normally, while converting
    // one exits.
    snprintf(buf, sizeof buf, "%lx: unimplemented encoding `x'", (unsigned long)(uintptr_t)n);
    EXPECT_EQ(printed(n), buf);
}

TEST_F(NumberTest, GuardedAndBadConversionsAreErrors) {
    // The process must exit by itself with status 1; death by a signal does not match. Each
    // statement runs in a child process, so the test goes on afterwards.
    const auto exit1 = ::testing::ExitedWithCode(1);
    EXPECT_EXIT(bad_number()->intValue(), exit1, literal_regex("bad encoding `x'"));
    EXPECT_EXIT(bad_number()->doubleValue(), exit1, literal_regex("bad encoding `x'"));
    EXPECT_EXIT(bad_number()->unsignedLongLongValue(), exit1, literal_regex("bad encoding `x'"));
    // The guard looks at the letter and not at the value: plain intValue would turn -2.7 into -2,
    // and the 1.0 below is even a whole number, yet both are refused.
    EXPECT_EXIT(ZSNumber::numberWithDouble(-2.7)->integerPIntValue(), exit1,
                literal_regex("not an int number (encoding=`d')"));
    EXPECT_EXIT(ZSNumber::numberWithFloat(1)->integerPUnsignedCharValue(), exit1,
                literal_regex("not an int number (encoding=`f')"));
    // integerp answers true for this letter, but the integer guard still refuses it, as the
    // floating guard does at the end of this test.
    EXPECT_EXIT(bad_number()->integerPLongValue(), exit1,
                literal_regex("not an int number (encoding=`x')"));
    EXPECT_EXIT(ZSNumber::numberWithInt(1)->floatPDoubleValue(), exit1,
                literal_regex("not a floating point number (encoding=`i')"));
    EXPECT_EXIT(ZSNumber::numberWithUnsignedLongLong(1)->floatPFloatValue(), exit1,
                literal_regex("not a floating point number (encoding=`Q')"));
    EXPECT_EXIT(bad_number()->floatPDoubleValue(), exit1,
                literal_regex("not a floating point number (encoding=`x')"));
}

// A floating value that no value of the target type can hold is an error,
// not an undefined conversion; the values at the edges convert.
TEST_F(NumberTest, FloatingValueOutOfRangeIsAnError) {
    const auto exit1 = ::testing::ExitedWithCode(1);
    const char* range = "out of range for conversion to ";
    EXPECT_EXIT(ZSNumber::numberWithDouble(1e20)->intValue(), exit1,
                literal_regex(std::string(range) + "int"));
    // NaN compares false with every bound, so a range check has to be written to refuse it and not
    // merely to look for values beyond a limit.
    EXPECT_EXIT(ZSNumber::numberWithDouble(NAN)->longValue(), exit1,
                literal_regex(std::string(range) + "long"));
    EXPECT_EXIT(ZSNumber::numberWithDouble(-INFINITY)->longLongValue(), exit1,
                literal_regex(std::string(range) + "long long"));
    EXPECT_EXIT(ZSNumber::numberWithDouble(-1.0)->unsignedIntValue(), exit1,
                literal_regex(std::string(range) + "unsigned int"));
    // 256 is the first whole number past the range; 255.9 would still truncate to 255 and convert.
    // The -129 below is the same edge at the lower end of char.
    EXPECT_EXIT(ZSNumber::numberWithFloat(256.0f)->unsignedCharValue(), exit1,
                literal_regex(std::string(range) + "unsigned char"));
    EXPECT_EXIT(ZSNumber::numberWithDouble(-129.0)->charValue(), exit1,
                literal_regex(std::string(range) + "char"));
    // This is 2^63, one more than LLONG_MAX. A double cannot hold LLONG_MAX, which rounds up to
    // this very value, so comparing with "<= (double)LLONG_MAX" would let it through. The 2^64
    // case below is the same for unsigned long long.
    EXPECT_EXIT(ZSNumber::numberWithDouble(9223372036854775808.0)->longLongValue(), exit1,
                literal_regex(std::string(range) + "long long"));
    EXPECT_EXIT(ZSNumber::numberWithDouble(18446744073709551616.0)->unsignedLongLongValue(), exit1,
                literal_regex(std::string(range) + "unsigned long long"));
    // The value is both of the wrong kind and out of range; the message shows that the letter is
    // checked first.
    EXPECT_EXIT(ZSNumber::numberWithFloat(3e38f)->integerPIntValue(), exit1,
                literal_regex("not an int number (encoding=`f')"));

    // -2^63 is exactly a double and is the lowest long long, so the lower bound is inclusive.
    EXPECT_EQ(ZSNumber::numberWithDouble(-9223372036854775808.0)->longLongValue(), LLONG_MIN);
    // 2^64 - 2048 is the largest double below 2^64, the last one that still converts.
    EXPECT_EQ(ZSNumber::numberWithDouble(18446744073709549568.0)->unsignedLongLongValue(),
              18446744073709549568ULL);
    // The fraction goes before the range is judged, so for unsigned targets only values of -1 and
    // below fail. The lines after this push the other limits by a fraction in the same way.
    EXPECT_EQ(ZSNumber::numberWithDouble(-0.9)->unsignedIntValue(), 0u);
    EXPECT_EQ(ZSNumber::numberWithDouble(4294967295.9)->unsignedIntValue(), 4294967295u);
    EXPECT_EQ(ZSNumber::numberWithDouble(-128.9)->charValue(), -128);
    EXPECT_EQ(ZSNumber::numberWithDouble(2147483647.5)->intValue(), 2147483647);
    EXPECT_EQ(ZSNumber::numberWithDouble(-2147483648.9)->intValue(), INT_MIN);
    // A double beyond the float range rounds to infinity, as IEEE converts.
    EXPECT_EQ(ZSNumber::numberWithDouble(1e300)->floatValue(), INFINITY);
}

TEST_F(NumberTest, SmallIntegersAreSharedAndSurviveCollection) {
    // Kept so that the second call below can be seen to leave the table in place; the fixture has
    // already made it once.
    ZSNumber** table = zs_small_integers;
    ASSERT_NE(table, nullptr);
    zs_make_small_integers();
    EXPECT_EQ(zs_small_integers, table);
    // The table is indexed by the value itself, from -1 to 9, so the pointer has to stand one slot
    // into its storage.
    for (int n = -1; n <= 9; n++) {
        ZSNumber* num = zs_small_integers[n];
        EXPECT_EQ(num->encoding(), 'i');
        EXPECT_EQ(num->intValue(), n);
        // The lock is what marks these numbers as not to be freed, although no ordinary owner is
        // needed to hold them.
        EXPECT_TRUE(num->_zsobject_locked);
    }
    ZSNumber* three = zs_small_integers[3];
    EXPECT_EQ(zs_small_integers[3], three);
    // Class operations never take from the table.
    EXPECT_NE(ZSNumber::numberWithInt(3), three);
    // Collect while making garbage numbers that would reuse freed slots.
    for (int round = 0; round < 3; round++) {
        // The results are dropped at once and start at 1000, outside the table's range. If a
        // shared number had been freed and its slot reused, its value would read as one of these.
        for (int i = 0; i < 10000; i++)
            ZSNumber::numberWithInt(1000 + i);
        ZSObject::gc();
        ZSObject::gc();
    }
    for (int n = -1; n <= 9; n++) {
        ZSNumber* num = zs_small_integers[n];
        // The class is asserted before anything else is read, so a slot taken over by another kind
        // of object stops the test here instead of being read as a number.
        ASSERT_EQ(num->zsClass(), &ZSNumber::classInfo);
        EXPECT_EQ(num->encoding(), 'i');
        EXPECT_EQ(num->intValue(), n);
    }
    EXPECT_EQ(zs_small_integers[3], three);
}

} // namespace

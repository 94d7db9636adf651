// Number arithmetic and comparison: the type every pair of letters works in,
// checked against the C++ compiler's own usual arithmetic conversions, and
// the refusals and errors.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <type_traits>

#include "foundation/ZSNumber.h"
#include "foundation/ZSVector.h"
#include "number_types.h"

namespace {

class ArithTest : public NumberHeap {};

enum Op { Add, Subtract, Multiply, Divide, Modulo, And, Or, Xor, NumOps };
const char* const kOpNames[] = {"+", "-", "*", "/", "%", "&", "|", "^"};

ZSNumber* apply(ZSNumber* a, Op op, ZSNumber* b) {
    switch (op) {
    case Add:
        return a->numberByAdd(b);
    case Subtract:
        return a->numberBySubtract(b);
    case Multiply:
        return a->numberByMultiply(b);
    case Divide:
        return a->numberByDivide(b);
    case Modulo:
        return a->numberByModulo(b);
    case And:
        return a->numberByAnd(b);
    case Or:
        return a->numberByOr(b);
    default:
        return a->numberByXor(b);
    }
}

ZSNumber* apply_int(ZSNumber* a, Op op, int n) {
    switch (op) {
    case Add:
        return a->numberByAddingInt(n);
    case Subtract:
        return a->numberBySubtractingInt(n);
    case Multiply:
        return a->numberByMultiplyingByInt(n);
    case Divide:
        return a->numberByDividingByInt(n);
    case Modulo:
        return a->numberByModuloByInt(n);
    case And:
        return a->numberByAndWithInt(n);
    case Or:
        return a->numberByOrWithInt(n);
    default:
        return a->numberByXorWithInt(n);
    }
}

// The C operation in R; signed integers wrap as the unsigned type of their
// width does (C would leave an overflow undefined).
template <class R> R c_op(R x, R y, Op op) {
    if constexpr (std::is_integral_v<R>) {
        using U = std::make_unsigned_t<R>;
        switch (op) {
        case Add:
            return R(U(x) + U(y));
        case Subtract:
            return R(U(x) - U(y));
        case Multiply:
            return R(U(x) * U(y));
        case Divide:
            return R(x / y);
        case Modulo:
            return R(x % y);
        case And:
            return R(x & y);
        case Or:
            return R(x | y);
        default:
            return R(x ^ y);
        }
    } else {
        switch (op) {
        case Add:
            return x + y;
        case Subtract:
            return x - y;
        case Multiply:
            return x * y;
        default:
            return x / y;
        }
    }
}

template <class R> void expect_number(ZSNumber* r, char letter, R value) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->encoding(), letter);
    if constexpr (std::is_floating_point_v<R>)
        EXPECT_EQ(r->doubleValue(), double(value));
    else
        EXPECT_EQ(r->unsignedLongLongValue(), (unsigned long long)value);
}

// The operand type of a letter in the ladder: the letter's C type, except
// that l and L count as int. The ladder does this on purpose: the letters
// hold 32 bits, an L operand must not make an operation unsigned, and no
// result has letter l or L; C would work in long or unsigned long.
template <char A>
using LadderOperand = std::conditional_t<A == 'l' || A == 'L', int, typename Letter<A>::type>;
// The type an operation of A and B works in: C's usual arithmetic conversions.
template <char A, char B>
using Common = decltype(std::declval<LadderOperand<A>>() + std::declval<LadderOperand<B>>());
// Comparisons in float compare as double (the ladder's choice; C would
// compare in float).
template <char A, char B>
using CompareType = std::conditional_t<std::is_same_v<Common<A, B>, float>, double, Common<A, B>>;

const long long kPairs[][2] = {{7, -3}, {-7, 2}, {200, 100}, {100000, 3}, {-1, 1}, {3, 3}};

template <char A, char B> void check_pair(long long x, long long y) {
    using R = Common<A, B>;
    using K = CompareType<A, B>;
    SCOPED_TRACE(std::string("letters ") + A + B + " values " + std::to_string(x) + " " +
                 std::to_string(y));
    auto ax = static_cast<typename Letter<A>::type>(x);
    auto by = static_cast<typename Letter<B>::type>(y);
    ZSNumber* a = Letter<A>::make(ax);
    ZSNumber* b = Letter<B>::make(by);
    // The operands are the numbers' values, converted as C converts.
    Held<A> ha = static_cast<Held<A>>(ax);
    Held<B> hb = static_cast<Held<B>>(by);
    constexpr char letter = letter_of<R>();
    static_assert(letter != 'l' && letter != 'L');
    int last = std::is_integral_v<R> ? NumOps : Modulo;
    for (int op = Add; op < last; op++) {
        SCOPED_TRACE(kOpNames[op]);
        expect_number(apply(a, Op(op), b), letter, c_op<R>(R(ha), R(hb), Op(op)));
    }
    EXPECT_EQ(a->lessThan(b), K(ha) < K(hb));
    EXPECT_EQ(a->lessThanOrEqual(b), K(ha) <= K(hb));
    EXPECT_EQ(a->greaterThan(b), K(ha) > K(hb));
    EXPECT_EQ(a->greaterThanOrEqual(b), K(ha) >= K(hb));
    EXPECT_EQ(a->notEqual(b), K(ha) != K(hb));
    EXPECT_EQ(a->equal(b) != nullptr, K(ha) == K(hb));
}

TEST_F(ArithTest, EveryPairOfLettersFollowsCsConversions) {
    for_each_letter([]<char A>() {
        for_each_letter([]<char B>() {
            for (const auto& p : kPairs)
                check_pair<A, B>(p[0], p[1]);
        });
    });
}

// With an int operand the receiver's letter decides the row. The letter of
// the row is C's conversion of the letter's type with an int, except that the
// unsigned narrow letters C and S are worked as unsigned int (C would promote
// them to int): the row keeps an unsigned receiver unsigned.
template <char A>
using IntRow = std::conditional_t<A == 'C' || A == 'S', unsigned, typename Letter<A>::type>;
// The values are worked at the width the letter holds (l and L: 32 bits).
template <char A> using IntRowHeld = std::conditional_t<A == 'C' || A == 'S', unsigned, Held<A>>;

template <char A> void check_int_row(long long x, int n) {
    using V = decltype(std::declval<IntRowHeld<A>>() + n);
    constexpr char letter = letter_of<decltype(std::declval<IntRow<A>>() + n)>();
    SCOPED_TRACE(std::string("letter ") + A + " value " + std::to_string(x) + " n " +
                 std::to_string(n));
    auto ax = static_cast<typename Letter<A>::type>(x);
    ZSNumber* a = Letter<A>::make(ax);
    Held<A> ha = static_cast<Held<A>>(ax);
    int last = std::is_integral_v<V> ? NumOps : Modulo;
    for (int op = Add; op < last; op++) {
        SCOPED_TRACE(kOpNames[op]);
        expect_number(apply_int(a, Op(op), n), letter, c_op<V>(V(ha), V(n), Op(op)));
    }
}

TEST_F(ArithTest, IntOperandKeepsTheReceiversRow) {
    for_each_letter([]<char A>() {
        for (long long x : {7LL, -7LL, 200LL, 255LL, 100000LL})
            for (int n : {-3, 2, 7, 100})
                check_int_row<A>(x, n);
    });
}

TEST_F(ArithTest, Examples) {
    auto i = ZSNumber::numberWithInt;
    expect_number(i(7)->numberByDivide(i(2)), 'i', 3);
    expect_number(i(-7)->numberByDivide(i(2)), 'i', -3);
    expect_number(i(7)->numberByModulo(i(2)), 'i', 1);
    expect_number(i(-7)->numberByModulo(i(2)), 'i', -1);
    expect_number(i(7)->numberByDivide(ZSNumber::numberWithDouble(2.0)), 'd', 3.5);
    expect_number(ZSNumber::numberWithFloat(1.5f)->numberByAdd(i(1)), 'f', 2.5f);
    expect_number(ZSNumber::numberWithFloat(1.5f)->numberByAdd(ZSNumber::numberWithDouble(1.0)),
                  'd', 2.5);
    expect_number(ZSNumber::numberWithUnsignedInt(4294967295u)->numberByAdd(i(1)), 'I', 0u);
    EXPECT_FALSE(i(-1)->lessThan(ZSNumber::numberWithUnsignedInt(1)));
    EXPECT_NE(ZSNumber::numberWithLongLong(-1)->equal(
                  ZSNumber::numberWithUnsignedLongLong(18446744073709551615ULL)),
              nullptr);
    expect_number(
        ZSNumber::numberWithUnsignedChar(200)->numberByAdd(ZSNumber::numberWithUnsignedChar(100)),
        'i', 300);
    expect_number(ZSNumber::numberWithUnsignedChar(255)->numberByAddingInt(1), 'I', 256u);
    expect_number(ZSNumber::numberWithUnsignedLongLong(1ULL << 40)->numberByAddingInt(1), 'Q',
                  (1ULL << 40) + 1);
    // l and L count as int: L + L is an int, and the L 4294967295 is the
    // int -1 beside the int 1.
    ZSNumber* big = ZSNumber::numberWithUnsignedLong(4294967295UL);
    expect_number(big->numberByAdd(big), 'i', -2);
    EXPECT_TRUE(big->lessThan(i(1)));
    // Float operands compare as double, but add in float.
    ZSNumber* odd = i(16777217);
    ZSNumber* f = ZSNumber::numberWithFloat(16777216.0f);
    EXPECT_EQ(odd->equal(f), nullptr);
    EXPECT_TRUE(odd->greaterThan(f));
    expect_number(odd->numberBySubtract(f), 'f', 0.0f);
}

TEST_F(ArithTest, EqualityIsNumericButIdentityHashing) {
    ZSNumber* n[] = {ZSNumber::numberWithInt(3), ZSNumber::numberWithShort(3),
                     ZSNumber::numberWithUnsignedLong(3), ZSNumber::numberWithDouble(3.0),
                     ZSNumber::numberWithUnsignedChar(3)};
    for (ZSNumber* a : n)
        for (ZSNumber* b : n) {
            EXPECT_NE(a->equal(b), nullptr);
            EXPECT_FALSE(a->notEqual(b));
            if (a != b) {
                EXPECT_NE(a->hash(), b->hash());
            }
        }
    // Anything that is not a number is unequal, null included.
    EXPECT_EQ(n[0]->equal(ZSVector::vector()), nullptr);
    EXPECT_EQ(n[0]->equal(nullptr), nullptr);
    EXPECT_EQ(zs_small_integers[0]->equal(nullptr), nullptr);
}

// A null operand reads as 0, as a message to null answers.
TEST_F(ArithTest, NullOperandCountsAsZero) {
    expect_number(ZSNumber::numberWithInt(5)->numberByAdd(nullptr), 'i', 5);
    expect_number(ZSNumber::numberWithDouble(5)->numberByAdd(nullptr), 'd', 5.0);
    EXPECT_TRUE(ZSNumber::numberWithInt(-1)->lessThan(nullptr));
}

// Integer arithmetic wraps at the width of its type; the quotient of the
// smallest value by -1 wraps to itself and leaves no remainder.
TEST_F(ArithTest, IntegerArithmeticWraps) {
    auto i = ZSNumber::numberWithInt;
    auto q = ZSNumber::numberWithLongLong;
    expect_number(i(INT_MAX)->numberByAdd(i(1)), 'i', INT_MIN);
    expect_number(i(INT_MIN)->numberBySubtract(i(1)), 'i', INT_MAX);
    expect_number(i(INT_MAX)->numberByMultiply(i(2)), 'i', -2);
    expect_number(q(LLONG_MAX)->numberByAdd(q(1)), 'q', LLONG_MIN);
    expect_number(i(INT_MIN)->numberByDivide(i(-1)), 'i', INT_MIN);
    expect_number(i(INT_MIN)->numberByModulo(i(-1)), 'i', 0);
    expect_number(q(LLONG_MIN)->numberByDivide(q(-1)), 'q', LLONG_MIN);
    expect_number(q(LLONG_MIN)->numberByModulo(i(-1)), 'q', 0LL);
    expect_number(i(INT_MIN)->numberByDividingByInt(-1), 'i', INT_MIN);
    expect_number(ZSNumber::numberWithLong(INT_MIN)->numberByDividingByInt(-1), 'l', INT_MIN);
    expect_number(q(LLONG_MIN)->numberByModuloByInt(-1), 'q', 0LL);
    expect_number(i(INT_MAX)->numberByAddingInt(1), 'i', INT_MIN);
    expect_number(ZSNumber::numberWithShort(SHRT_MAX)->numberByAddingInt(1), 'i', 32768);
}

// Floating division by zero is IEEE's: an infinity or NaN, no error.
TEST_F(ArithTest, FloatingDivisionByZeroIsIeee) {
    ZSNumber* zero = ZSNumber::numberWithInt(0);
    expect_number(ZSNumber::numberWithDouble(1)->numberByDivide(zero), 'd', INFINITY);
    expect_number(ZSNumber::numberWithFloat(-1)->numberByDivide(zero), 'f', -INFINITY);
    expect_number(ZSNumber::numberWithDouble(1)->numberByDividingByInt(0), 'd', INFINITY);
    EXPECT_TRUE(std::isnan(ZSNumber::numberWithFloat(0)->numberByDividingByInt(0)->doubleValue()));
}

TEST_F(ArithTest, IntegerDivisionByZeroIsAnError) {
    const auto exit1 = ::testing::ExitedWithCode(1);
    ZSNumber* zero = ZSNumber::numberWithInt(0);
    EXPECT_EXIT(ZSNumber::numberWithInt(7)->numberByDivide(zero), exit1,
                literal_regex("division by zero in `numberByDivide:'"));
    EXPECT_EXIT(ZSNumber::numberWithUnsignedInt(7)->numberByModulo(zero), exit1,
                literal_regex("division by zero in `numberByModulo:'"));
    EXPECT_EXIT(ZSNumber::numberWithLongLong(7)->numberByDivide(zero), exit1,
                literal_regex("division by zero in `numberByDivide:'"));
    EXPECT_EXIT(ZSNumber::numberWithUnsignedLongLong(7)->numberByModulo(zero), exit1,
                literal_regex("division by zero in `numberByModulo:'"));
    EXPECT_EXIT(ZSNumber::numberWithChar(7)->numberByDividingByInt(0), exit1,
                literal_regex("division by zero in `numberByDividingByInt:'"));
    EXPECT_EXIT(ZSNumber::numberWithUnsignedShort(7)->numberByModuloByInt(0), exit1,
                literal_regex("division by zero in `numberByModuloByInt:'"));
    EXPECT_EXIT(ZSNumber::numberWithLong(7)->numberByDividingByInt(0), exit1,
                literal_regex("division by zero in `numberByDividingByInt:'"));
    EXPECT_EXIT(ZSNumber::numberWithUnsignedLongLong(7)->numberByModuloByInt(0), exit1,
                literal_regex("division by zero in `numberByModuloByInt:'"));
}

TEST_F(ArithTest, RefusalsAndBadLetters) {
    const auto exit1 = ::testing::ExitedWithCode(1);
    auto i = ZSNumber::numberWithInt;
    EXPECT_EXIT(ZSNumber::numberWithDouble(2.0)->numberByModulo(i(1)), exit1,
                literal_regex("bad type (encoding=(`d', `i')) for operation `numberByModulo:'"));
    EXPECT_EXIT(i(1)->numberByXor(ZSNumber::numberWithFloat(1)), exit1,
                literal_regex("bad type (encoding=(`i', `f')) for operation `numberByXor:'"));
    EXPECT_EXIT(ZSNumber::numberWithFloat(1)->numberByAndWithInt(1), exit1,
                literal_regex("bad encoding `f' for integer int arith"));
    EXPECT_EXIT(ZSNumber::numberWithDouble(1)->numberByModuloByInt(1), exit1,
                literal_regex("bad encoding `d' for integer int arith"));
    EXPECT_EXIT(bad_number()->numberByOrWithInt(1), exit1,
                literal_regex("bad encoding `x' for integer int arith"));
    EXPECT_EXIT(bad_number()->numberByAddingInt(1), exit1,
                literal_regex("bad or unimplemented encoding `x'"));
    EXPECT_EXIT(bad_number()->numberByAdd(i(1)), exit1,
                literal_regex("bad or unimplemented encoding `x'"));
    EXPECT_EXIT(bad_number()->lessThan(i(1)), exit1,
                literal_regex("bad or unimplemented encoding `x'"));
    // A bad operand is reported by its own value operation.
    EXPECT_EXIT(i(1)->numberByAdd(bad_number()), exit1, literal_regex("bad encoding `x'"));
    EXPECT_EXIT(ZSNumber::numberWithDouble(1)->equal(bad_number()), exit1,
                literal_regex("bad encoding `x'"));
}

} // namespace

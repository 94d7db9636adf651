// Boxed numbers: making, converting, printing, comparing and arithmetic.
#include "foundation/ZSNumber.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "foundation/formac.h"

// Each number holds its value in v together with a letter that records which C type was stored,
// and the reading, printing, comparing and calculating code switches on that letter. Values enter
// through the init methods and leave through valueAs, the shared conversion behind the value
// methods. Comparison and arithmetic between two numbers pick a common type from both letters,
// convert receiver and operand to it, and work there; arithmetic with a plain int goes by the
// receiver's letter alone. Arithmetic leaves its operands unchanged and puts the result in a new
// number, while unknown letters, out-of-range floating values and integer division by zero raise
// errors.
ZS_DEFINE_CLASS(ZSNumber);

// Null until zs_make_small_integers has run; afterwards it can be indexed by the integer itself,
// from -1 to 9.
ZSNumber** zs_small_integers = nullptr;

// Builds the shared numbers for -1 to 9. A second call returns at once, so the table and its
// locked numbers are made a single time.
void zs_make_small_integers() {
    if (zs_small_integers) return;
    // Eleven slots cover -1 to 9, so n is kept at n + 1: -1 goes to slot 0 and 9 to slot 10.
    auto table = static_cast<ZSNumber**>(xcalloc(11, sizeof(ZSNumber*)));
    for (int n = -1; n <= 9; n++) {
        ZSNumber* num = ZSNumber::numberWithInt(n);
        // Each number is locked before the loop allocates the next one, and nothing here unlocks
        // it, since the table hands out the same objects for the rest of the run.
        num->gcLock();
        table[n + 1] = num;
    }
    // The pointer is set one slot into the block, so zs_small_integers[-1] is slot 0. The block's
    // own start is therefore zs_small_integers - 1. Setting it last means a half-filled table is
    // never visible through the global.
    zs_small_integers = table + 1;
}

namespace {

// Each of these formats takes the letter as its one argument. The wording tells where a bad letter
// was met: kBadEncoding in the plain value methods, kBadReceiver for the receiver of a comparison
// or calculation.
const char* const kBadEncoding = "bad encoding `%c'";
const char* const kBadReceiver = "bad or unimplemented encoding `%c'";
const char* const kNotFloat = "not a floating point number (encoding=`%c')";
const char* const kNotInt = "not an int number (encoding=`%c')";
const char* const kBadIntArith = "bad encoding `%c' for integer int arith";

// Supplies the target type's name for the range error in valueAs. The last branch takes whatever
// is not listed, so a new integer type used with valueAs needs its own branch here, or it is
// reported as unsigned long long.
template <class T> constexpr const char* type_name() {
    if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, short>)
        return "short";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, long>)
        return "long";
    else if constexpr (std::is_same_v<T, long long>)
        return "long long";
    else if constexpr (std::is_same_v<T, unsigned char>)
        return "unsigned char";
    else if constexpr (std::is_same_v<T, unsigned short>)
        return "unsigned short";
    else if constexpr (std::is_same_v<T, unsigned int>)
        return "unsigned int";
    else if constexpr (std::is_same_v<T, unsigned long>)
        return "unsigned long";
    else
        return "unsigned long long";
}

// Whether a floating value truncated toward zero is a value of the integer
// type T. The bounds are powers of two and so exact in double; NaN fails.
template <class T> bool fits_integer(double x) {
    // digits leaves out the sign bit: 31 for a 32-bit int, giving the range -2147483648 up to but
    // not including 2147483648. The upper test is strict because the largest 64-bit values have no
    // exact double, while the power of two above them does.
    constexpr int digits = std::numeric_limits<T>::digits;
    // Truncating first accepts fractions just outside the limits. For unsigned char, 255.9 becomes
    // 255 and passes, -0.5 becomes negative zero and passes, and 256.0 fails.
    double t = std::trunc(x);
    double hi = std::ldexp(1.0, digits);
    double lo = std::is_signed_v<T> ? -hi : 0.0;
    return t >= lo && t < hi;
}

bool is_floating_letter(char e) { return e == 'f' || e == 'd'; }
// Letters outside both this set and the floating pair fail both tests, so an unknown letter is
// rejected by the integerP and floatP methods alike.
bool is_integer_letter(char e) {
    switch (e) {
    case 'c':
    case 'C':
    case 's':
    case 'S':
    case 'i':
    case 'I':
    case 'l':
    case 'L':
    case 'q':
    case 'Q':
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Making numbers.

ZSNumber* ZSNumber::numberWithChar(char x) { return gcAlloc<ZSNumber>()->initWithChar(x); }
// The factories allocate a plain ZSNumber and leave value and letter to the matching init method.
// They make a new object on each call and do not look in the small integer table.
ZSNumber* ZSNumber::numberWithUnsignedChar(unsigned char x) {
    return gcAlloc<ZSNumber>()->initWithUnsignedChar(x);
}
ZSNumber* ZSNumber::numberWithShort(short x) { return gcAlloc<ZSNumber>()->initWithShort(x); }
ZSNumber* ZSNumber::numberWithUnsignedShort(unsigned short x) {
    return gcAlloc<ZSNumber>()->initWithUnsignedShort(x);
}
ZSNumber* ZSNumber::numberWithInt(int x) { return gcAlloc<ZSNumber>()->initWithInt(x); }
ZSNumber* ZSNumber::numberWithUnsignedInt(unsigned int x) {
    return gcAlloc<ZSNumber>()->initWithUnsignedInt(x);
}
ZSNumber* ZSNumber::numberWithLong(long x) { return gcAlloc<ZSNumber>()->initWithLong(x); }
ZSNumber* ZSNumber::numberWithUnsignedLong(unsigned long x) {
    return gcAlloc<ZSNumber>()->initWithUnsignedLong(x);
}
ZSNumber* ZSNumber::numberWithLongLong(long long x) {
    return gcAlloc<ZSNumber>()->initWithLongLong(x);
}
ZSNumber* ZSNumber::numberWithUnsignedLongLong(unsigned long long x) {
    return gcAlloc<ZSNumber>()->initWithUnsignedLongLong(x);
}
ZSNumber* ZSNumber::numberWithFloat(float x) { return gcAlloc<ZSNumber>()->initWithFloat(x); }
ZSNumber* ZSNumber::numberWithDouble(double x) { return gcAlloc<ZSNumber>()->initWithDouble(x); }

ZSNumber* ZSNumber::initWithChar(char x) {
    v.c = x;
    letter = 'c';
    return this;
}
// Unsigned values share the signed member of their width, and the capital letter is what makes
// them unsigned again on reading. 200 is stored in v.c as the same eight bits, and valueAs turns
// it back into 200 because the letter is 'C'.
ZSNumber* ZSNumber::initWithUnsignedChar(unsigned char x) {
    v.c = char(x);
    letter = 'C';
    return this;
}
ZSNumber* ZSNumber::initWithShort(short x) {
    v.s = x;
    letter = 's';
    return this;
}
ZSNumber* ZSNumber::initWithUnsignedShort(unsigned short x) {
    v.s = short(x);
    letter = 'S';
    return this;
}
ZSNumber* ZSNumber::initWithInt(int x) {
    v.i = x;
    letter = 'i';
    return this;
}
ZSNumber* ZSNumber::initWithUnsignedInt(unsigned int x) {
    v.i = int(x);
    letter = 'I';
    return this;
}
// Numbers with the letters l and L keep 32 bits whatever the platform's long is. Where long has 64
// bits the upper half is dropped, so 4294967297 is stored as 1.
ZSNumber* ZSNumber::initWithLong(long x) {
    v.l = int32_t(x);
    letter = 'l';
    return this;
}
// The 32-bit pattern is kept in the signed member: 4294967295 is stored as -1. Readers must go
// through uint32_t before widening, or the sign would spread into the upper bits.
ZSNumber* ZSNumber::initWithUnsignedLong(unsigned long x) {
    v.l = int32_t(uint32_t(x));
    letter = 'L';
    return this;
}
ZSNumber* ZSNumber::initWithLongLong(long long x) {
    v.q = x;
    letter = 'q';
    return this;
}
ZSNumber* ZSNumber::initWithUnsignedLongLong(unsigned long long x) {
    v.q = (long long)x;
    letter = 'Q';
    return this;
}
ZSNumber* ZSNumber::initWithFloat(float x) {
    v.f = x;
    letter = 'f';
    return this;
}
ZSNumber* ZSNumber::initWithDouble(double x) {
    v.d = x;
    letter = 'd';
    return this;
}

// Allocates through the receiver's own class, so an arithmetic result has the class of the
// receiver rather than plain ZSNumber. The new object has no value until the caller runs an init
// method on it.
ZSNumber* ZSNumber::make() const { return static_cast<ZSNumber*>(zsgc_hooks.alloc(zsClass())); }

// ---------------------------------------------------------------------------
// Conversions.

template <class T> T ZSNumber::valueAs(const char* badMessage) {
    // Converting an out-of-range floating value to an integer is undefined in C++, so the check
    // must come before the cast. Values in range lose their fraction toward zero: -2.7 becomes -2.
    // For a floating T the check is compiled out.
    auto from_floating = [&](double x) -> T {
        if constexpr (std::is_integral_v<T>) {
            if (!fits_integer<T>(x))
                error("value %lf out of range for conversion to %s", x, type_name<T>());
        }
        return static_cast<T>(x);
    };
    switch (letter) {
    case 'c':
        // The explicit signed char makes letter c read as signed even on platforms where plain
        // char is unsigned.
        return static_cast<T>(static_cast<signed char>(v.c));
    case 'C':
        return static_cast<T>(static_cast<unsigned char>(v.c));
    case 's':
        return static_cast<T>(v.s);
    case 'S':
        return static_cast<T>(static_cast<unsigned short>(v.s));
    case 'i':
        return static_cast<T>(v.i);
    case 'I':
        return static_cast<T>(static_cast<unsigned int>(v.i));
    case 'l':
        return static_cast<T>(v.l);
    case 'L':
        // The step through uint32_t stops sign extension: a stored -1 widens to 4294967295, not to
        // a 64-bit value with all bits set.
        return static_cast<T>(static_cast<uint32_t>(v.l));
    case 'q':
        return static_cast<T>(v.q);
    case 'Q':
        return static_cast<T>(static_cast<unsigned long long>(v.q));
    case 'f':
        return from_floating(v.f);
    case 'd':
        return from_floating(v.d);
    default:
        error(badMessage, letter);
    }
}

double ZSNumber::doubleValue() { return valueAs<double>(kBadEncoding); }
float ZSNumber::floatValue() { return valueAs<float>(kBadEncoding); }
char ZSNumber::charValue() { return valueAs<char>(kBadEncoding); }
short ZSNumber::shortValue() { return valueAs<short>(kBadEncoding); }
int ZSNumber::intValue() { return valueAs<int>(kBadEncoding); }
long ZSNumber::longValue() { return valueAs<long>(kBadEncoding); }
long long ZSNumber::longLongValue() { return valueAs<long long>(kBadEncoding); }
unsigned char ZSNumber::unsignedCharValue() { return valueAs<unsigned char>(kBadEncoding); }
unsigned short ZSNumber::unsignedShortValue() { return valueAs<unsigned short>(kBadEncoding); }
unsigned int ZSNumber::unsignedIntValue() { return valueAs<unsigned int>(kBadEncoding); }
unsigned long ZSNumber::unsignedLongValue() { return valueAs<unsigned long>(kBadEncoding); }
unsigned long long ZSNumber::unsignedLongLongValue() {
    return valueAs<unsigned long long>(kBadEncoding);
}

// Unlike doubleValue, this refuses integer encodings instead of converting them. The letter is
// tested first because valueAs would accept them.
double ZSNumber::floatPDoubleValue() {
    if (!is_floating_letter(letter)) error(kNotFloat, letter);
    return valueAs<double>(kNotFloat);
}
float ZSNumber::floatPFloatValue() {
    if (!is_floating_letter(letter)) error(kNotFloat, letter);
    return valueAs<float>(kNotFloat);
}

// Generates the strict integer readers, which raise an error for floating numbers where the plain
// value methods would truncate them. Only the kind of encoding is checked: the value is still cast
// without a range check, so integerPUnsignedCharValue on an int of 300 gives 44.
#define ZS_INTEGER_P(Name, T)                                                                      \
    T ZSNumber::integerP##Name##Value() {                                                          \
        if (!is_integer_letter(letter)) error(kNotInt, letter);                                    \
        return valueAs<T>(kNotInt);                                                                \
    }
ZS_INTEGER_P(Char, char)
ZS_INTEGER_P(Short, short)
ZS_INTEGER_P(Int, int)
ZS_INTEGER_P(Long, long)
ZS_INTEGER_P(LongLong, long long)
ZS_INTEGER_P(UnsignedChar, unsigned char)
ZS_INTEGER_P(UnsignedShort, unsigned short)
ZS_INTEGER_P(UnsignedInt, unsigned int)
ZS_INTEGER_P(UnsignedLong, unsigned long)
ZS_INTEGER_P(UnsignedLongLong, unsigned long long)
#undef ZS_INTEGER_P

// ---------------------------------------------------------------------------
// Printing.

void ZSNumber::print(ZSObject* stream, bool) {
    // Each case widens or casts the stored member to the exact type its format reads, as variable
    // arguments carry no type. Letters c and C print as a character, so 65 comes out as A.
    switch (letter) {
    case 'c':
        formac(stream, "%c", v.c);
        break;
    case 'C':
        formac(stream, "%c", static_cast<unsigned char>(v.c));
        break;
    case 's':
        formac(stream, "%d", v.s);
        break;
    case 'S':
        formac(stream, "%u", static_cast<unsigned short>(v.s));
        break;
    case 'i':
        formac(stream, "%d", v.i);
        break;
    case 'I':
        formac(stream, "%u", static_cast<unsigned int>(v.i));
        break;
    case 'l':
        formac(stream, "%ld", long(v.l));
        break;
    case 'L':
        // Goes through uint32_t before widening, as in valueAs, so a stored -1 prints as
        // 4294967295.
        formac(stream, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(v.l)));
        break;
    case 'q':
        formac(stream, "%qd", v.q);
        break;
    case 'Q':
        formac(stream, "%qu", static_cast<unsigned long long>(v.q));
        break;
    case 'f':
        formac(stream, "%f", double(v.f));
        break;
    case 'd':
        formac(stream, "%lf", v.d);
        break;
    default:
        // An unknown letter prints the object's address and the letter instead of raising an
        // error, so printing still works on a number that cannot be converted.
        formac(stream, "%lx: unimplemented encoding `%c'", reinterpret_cast<uintptr_t>(this),
               letter);
    }
}

// ---------------------------------------------------------------------------
// Comparison and arithmetic.
//
// The type of an operation with a number operand is chosen from the two
// letters, first match: d, or f with d: double; f: float; Q: unsigned 64
// bits; q: signed 64 bits; I: unsigned int; anything else (c C s S i l L):
// int. The receiver is converted by its letter, the operand through its value
// operations. Comparisons in float compare as double.

namespace {

enum class Tier { Double, Float, ULongLong, LongLong, UInt, Int };

Tier tier_of(char a, char b) {
    if (a == 'd') return Tier::Double;
    if (a == 'f') return b == 'd' ? Tier::Double : Tier::Float;
    if (b == 'd') return Tier::Double;
    if (b == 'f') return Tier::Float;
    if (a == 'Q' || b == 'Q') return Tier::ULongLong;
    if (a == 'q' || b == 'q') return Tier::LongLong;
    if (a == 'I' || b == 'I') return Tier::UInt;
    return Tier::Int;
}

// A null operand answers 0 to everything, as a message to null would.
char letter_of(ZSNumber* n) { return n ? n->encoding() : 0; }
// These helpers read the operand through its public value methods, so a bad letter in the operand
// is reported with kBadEncoding, while one in the receiver is reported with kBadReceiver.
double double_of(ZSNumber* n) { return n ? n->doubleValue() : 0; }
float float_of(ZSNumber* n) { return n ? n->floatValue() : 0; }
unsigned long long ulonglong_of(ZSNumber* n) { return n ? n->unsignedLongLongValue() : 0; }
long long longlong_of(ZSNumber* n) { return n ? n->longLongValue() : 0; }
unsigned int uint_of(ZSNumber* n) { return n ? n->unsignedIntValue() : 0; }
int int_of(ZSNumber* n) { return n ? n->intValue() : 0; }

// Turns a C++ bool into a Lisp truth value: null for false, zs_t for true. While zs_t is still
// null, the number itself serves as the non-null answer.
ZSObject* truth(bool b, ZSObject* self) {
    if (!b) return nullptr;
    return zs_t ? zs_t : self;
}

// op is an Op passed as a plain int, so the case labels depend on Add, Subtract and Multiply being
// 0, 1 and 2. Everything else divides, which is why callers turn away Modulo and the bitwise
// operations beforehand.
template <class T> T float_op(T x, T y, int op) {
    switch (op) {
    case 0:
        return x + y;
    case 1:
        return x - y;
    case 2:
        return x * y;
    default:
        return x / y; // IEEE: a zero divisor gives an infinity or NaN
    }
}

} // namespace

// Brings both sides to one type before calling cmp, which is why the comparison lambdas are
// generic. Mixed signs follow the unsigned side: an int -1 against an unsigned 1 is compared as
// 4294967295 against 1 and so is the greater. A null operand compares as 0.
template <class Cmp> bool ZSNumber::compareWith(ZSNumber* other, Cmp cmp) {
    if (is_floating_letter(letter)) {
        // Widening a float to double is exact, so two floats compare as they would in float. A
        // float 0.1 and a double 0.1 are unequal, because the float was rounded earlier.
        double x = valueAs<double>(kBadReceiver);
        return cmp(x, double_of(other));
    }
    switch (tier_of(letter, letter_of(other))) {
    case Tier::Double:
    case Tier::Float: {
        // Reached with an integer receiver and a floating operand. 64-bit integers beyond 2 to the
        // 53rd can round here, so neighbouring values may compare as equal to the same double.
        double x = valueAs<double>(kBadReceiver);
        return cmp(x, double_of(other));
    }
    case Tier::ULongLong: {
        auto x = valueAs<unsigned long long>(kBadReceiver);
        return cmp(x, ulonglong_of(other));
    }
    case Tier::LongLong: {
        auto x = valueAs<long long>(kBadReceiver);
        return cmp(x, longlong_of(other));
    }
    case Tier::UInt: {
        auto x = valueAs<unsigned int>(kBadReceiver);
        return cmp(x, uint_of(other));
    }
    case Tier::Int:
    default: {
        int x = valueAs<int>(kBadReceiver);
        return cmp(x, int_of(other));
    }
    }
}

bool ZSNumber::lessThan(ZSNumber* other) {
    return compareWith(other, [](auto x, auto y) { return x < y; });
}
bool ZSNumber::lessThanOrEqual(ZSNumber* other) {
    return compareWith(other, [](auto x, auto y) { return x <= y; });
}
// A NaN on either side makes this true and the other comparisons false. It is not a plain negation
// of equal for null: a number holding 0 is neither notEqual to null nor equal to it.
bool ZSNumber::notEqual(ZSNumber* other) {
    return compareWith(other, [](auto x, auto y) { return x != y; });
}
bool ZSNumber::greaterThanOrEqual(ZSNumber* other) {
    return compareWith(other, [](auto x, auto y) { return x >= y; });
}
bool ZSNumber::greaterThan(ZSNumber* other) {
    return compareWith(other, [](auto x, auto y) { return x > y; });
}
ZSObject* ZSNumber::equal(ZSObject* other) {
    ZSNumber* n = zs_cast<ZSNumber>(other);
    // An operand that is not a number answers false here instead of reaching compareWith, where a
    // null would count as 0.
    if (!n) return nullptr;
    return truth(compareWith(n, [](auto x, auto y) { return x == y; }), this);
}

// Integer arithmetic in T wraps modulo 2 to its width: signed operands are
// worked in the unsigned type of the same width. The quotient of the
// smallest value by -1 wraps to itself, and its remainder is 0.
template <class T> T ZSNumber::intOp(T x, T y, Op op, const char* selector) {
    using U = std::make_unsigned_t<T>;
    switch (op) {
    case Add:
        // Signed overflow is undefined in C++, while unsigned arithmetic wraps. For int,
        // 2147483647 + 1 becomes 2147483648 in U and then -2147483648 in T.
        return T(U(x) + U(y));
    case Subtract:
        return T(U(x) - U(y));
    case Multiply:
        return T(U(x) * U(y));
    case Divide:
    case Modulo:
        // Tested before any division, as an integer zero divisor is undefined. A null operand
        // reads as 0 and so ends here too.
        if (y == 0) error("division by zero in `%s'", selector);
        if constexpr (std::is_signed_v<T>) {
            // This one signed quotient does not fit in T, and the plain division or remainder
            // would be undefined, so both results are given directly.
            if (x == std::numeric_limits<T>::min() && y == T(-1)) return op == Divide ? x : T(0);
        }
        // Division stays in T, because dividing in U would treat negative operands as huge values.
        // Signed results truncate toward zero: -7 by 2 gives quotient -3 and remainder -1.
        return op == Divide ? T(x / y) : T(x % y);
    case And:
        return T(x & y);
    case Or:
        return T(x | y);
    case Xor:
    default:
        return T(x ^ y);
    }
}

ZSNumber* ZSNumber::arith(ZSNumber* other, Op op, const char* selector) {
    char b = letter_of(other);
    // Relies on Op listing Modulo and the bitwise operations after the four basic ones. It must
    // come before the switch, since float_op would treat these operations as division.
    if (op >= Modulo && (is_floating_letter(letter) || is_floating_letter(b)))
        error("bad type (encoding=(`%c', `%c')) for operation `%s'", letter, b, selector);
    // The operands are read before the result is made.
    switch (tier_of(letter, b)) {
    case Tier::Double: {
        double x = valueAs<double>(kBadReceiver);
        double r = float_op(x, double_of(other), op);
        return make()->initWithDouble(r);
    }
    case Tier::Float: {
        // An integer on either side is rounded to float precision before the operation: 16777217
        // becomes 16777216.
        float x = valueAs<float>(kBadReceiver);
        float r = float_op(x, float_of(other), op);
        return make()->initWithFloat(r);
    }
    case Tier::ULongLong: {
        auto x = valueAs<unsigned long long>(kBadReceiver);
        auto r = intOp(x, ulonglong_of(other), op, selector);
        return make()->initWithUnsignedLongLong(r);
    }
    case Tier::LongLong: {
        auto x = valueAs<long long>(kBadReceiver);
        auto r = intOp(x, longlong_of(other), op, selector);
        return make()->initWithLongLong(r);
    }
    case Tier::UInt: {
        auto x = valueAs<unsigned int>(kBadReceiver);
        auto r = intOp(x, uint_of(other), op, selector);
        return make()->initWithUnsignedInt(r);
    }
    case Tier::Int:
    default: {
        int x = valueAs<int>(kBadReceiver);
        int r = intOp(x, int_of(other), op, selector);
        return make()->initWithInt(r);
    }
    }
}

// The selector strings in these wrappers are used only in error texts.
ZSNumber* ZSNumber::numberByAdd(ZSNumber* other) { return arith(other, Add, "numberByAdd:"); }
ZSNumber* ZSNumber::numberBySubtract(ZSNumber* other) {
    return arith(other, Subtract, "numberBySubtract:");
}
ZSNumber* ZSNumber::numberByMultiply(ZSNumber* other) {
    return arith(other, Multiply, "numberByMultiply:");
}
ZSNumber* ZSNumber::numberByDivide(ZSNumber* other) {
    return arith(other, Divide, "numberByDivide:");
}
ZSNumber* ZSNumber::numberByModulo(ZSNumber* other) {
    return arith(other, Modulo, "numberByModulo:");
}
ZSNumber* ZSNumber::numberByAnd(ZSNumber* other) { return arith(other, And, "numberByAnd:"); }
ZSNumber* ZSNumber::numberByOr(ZSNumber* other) { return arith(other, Or, "numberByOr:"); }
ZSNumber* ZSNumber::numberByXor(ZSNumber* other) { return arith(other, Xor, "numberByXor:"); }

// With an int operand the receiver's letter alone decides: c s i work in int
// and give i, l gives l; C S I work in unsigned int and give I, L gives L; q
// and Q work in 64 bits with n sign-extended; f and d in their own precision.
ZSNumber* ZSNumber::arithInt(int n, Op op, const char* selector) {
    switch (letter) {
    case 'c':
    case 's':
    case 'i': {
        int r = intOp(valueAs<int>(kBadReceiver), n, op, selector);
        return make()->initWithInt(r);
    }
    case 'l': {
        // The sum is worked in 32-bit int and only then stored as l, so it wraps at 32 bits even
        // where long is wider.
        int r = intOp(valueAs<int>(kBadReceiver), n, op, selector);
        return make()->initWithLong(r);
    }
    case 'q': {
        long long r = intOp(valueAs<long long>(kBadReceiver), (long long)n, op, selector);
        return make()->initWithLongLong(r);
    }
    case 'C':
    case 'S':
    case 'I': {
        // A negative n becomes its unsigned 32-bit pattern. Adding -1 to 5 still gives 4 by
        // wrapping, but dividing 10 by -1 divides by 4294967295 and gives 0.
        unsigned r = intOp(valueAs<unsigned>(kBadReceiver), unsigned(n), op, selector);
        return make()->initWithUnsignedInt(r);
    }
    case 'L': {
        unsigned r = intOp(valueAs<unsigned>(kBadReceiver), unsigned(n), op, selector);
        return make()->initWithUnsignedLong(r);
    }
    case 'Q': {
        // Sign extension gives -1 all 64 bits set, so adding it subtracts one. Going through
        // unsigned int would add 4294967295 instead.
        auto y = static_cast<unsigned long long>(static_cast<long long>(n));
        auto r = intOp(valueAs<unsigned long long>(kBadReceiver), y, op, selector);
        return make()->initWithUnsignedLongLong(r);
    }
    case 'f': {
        // Checked before float_op, which would otherwise divide. A zero n is no error for Divide
        // here: it gives an infinity or NaN, unlike the integer cases.
        if (op >= Modulo) error(kBadIntArith, letter);
        float r = float_op(v.f, float(n), op);
        return make()->initWithFloat(r);
    }
    case 'd': {
        if (op >= Modulo) error(kBadIntArith, letter);
        double r = float_op(v.d, double(n), op);
        return make()->initWithDouble(r);
    }
    default:
        // An unknown letter is reported here for all operations, with the message chosen by the
        // kind of operation.
        error(op >= Modulo ? kBadIntArith : kBadReceiver, letter);
    }
}

// As with the two-number wrappers, the name passed on appears only in the division by zero
// message; the encoding errors of arithInt show just the letter.
ZSNumber* ZSNumber::numberByAddingInt(int n) { return arithInt(n, Add, "numberByAddingInt:"); }
ZSNumber* ZSNumber::numberBySubtractingInt(int n) {
    return arithInt(n, Subtract, "numberBySubtractingInt:");
}
ZSNumber* ZSNumber::numberByMultiplyingByInt(int n) {
    return arithInt(n, Multiply, "numberByMultiplyingByInt:");
}
ZSNumber* ZSNumber::numberByDividingByInt(int n) {
    return arithInt(n, Divide, "numberByDividingByInt:");
}
ZSNumber* ZSNumber::numberByModuloByInt(int n) {
    return arithInt(n, Modulo, "numberByModuloByInt:");
}
ZSNumber* ZSNumber::numberByAndWithInt(int n) { return arithInt(n, And, "numberByAndWithInt:"); }
ZSNumber* ZSNumber::numberByOrWithInt(int n) { return arithInt(n, Or, "numberByOrWithInt:"); }
ZSNumber* ZSNumber::numberByXorWithInt(int n) { return arithInt(n, Xor, "numberByXorWithInt:"); }

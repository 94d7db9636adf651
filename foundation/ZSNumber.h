// Boxed C numbers. A number holds one value and the type letter of the C type
// it was made from:
//   c char, C unsigned char, s short, S unsigned short, i int, I unsigned int,
//   l long, L unsigned long, q long long, Q unsigned long long, f float,
//   d double.
// The letters l and L hold 32 bits (the width of long where the design was
// made); see docs/behaviour.md. Numbers are immutable; arithmetic answers new
// numbers. Equality is numeric, hashing is by identity.
#pragma once

#include <cstdint>

#include "foundation/ZSObject.h"

class ZSNumber : public ZSObject {
    ZS_CLASS(ZSNumber, ZSObject)
public:
    // The value, in the member the letter names (l and L both use `l`).
    union {
        char c;
        short s;
        int i;
        int32_t l;
        long long q;
        float f;
        double d;
    } v;
    // The type letter, answered by encoding().
    char letter;

    // --- Making numbers ----------------------------------------------------
    static ZSNumber* numberWithChar(char x);
    static ZSNumber* numberWithUnsignedChar(unsigned char x);
    static ZSNumber* numberWithShort(short x);
    static ZSNumber* numberWithUnsignedShort(unsigned short x);
    static ZSNumber* numberWithInt(int x);
    static ZSNumber* numberWithUnsignedInt(unsigned int x);
    // Keep the low 32 bits of the argument.
    static ZSNumber* numberWithLong(long x);
    static ZSNumber* numberWithUnsignedLong(unsigned long x);
    static ZSNumber* numberWithLongLong(long long x);
    static ZSNumber* numberWithUnsignedLongLong(unsigned long long x);
    static ZSNumber* numberWithFloat(float x);
    static ZSNumber* numberWithDouble(double x);

    // Each stores exactly its member's width and sets the letter.
    ZSNumber* initWithChar(char x);
    ZSNumber* initWithUnsignedChar(unsigned char x);
    ZSNumber* initWithShort(short x);
    ZSNumber* initWithUnsignedShort(unsigned short x);
    ZSNumber* initWithInt(int x);
    ZSNumber* initWithUnsignedInt(unsigned int x);
    ZSNumber* initWithLong(long x);
    ZSNumber* initWithUnsignedLong(unsigned long x);
    ZSNumber* initWithLongLong(long long x);
    ZSNumber* initWithUnsignedLongLong(unsigned long long x);
    ZSNumber* initWithFloat(float x);
    ZSNumber* initWithDouble(double x);

    // --- Inspection and printing -------------------------------------------
    char encoding() const { return letter; }
    bool floatp() const override { return letter == 'f' || letter == 'd'; }
    // True for every letter but f and d (also for a letter outside the twelve).
    bool integerp() const override { return !floatp(); }
    // The same text quoted or not: decimal digits read back as the number.
    void print(ZSObject* stream, bool quoted) override;

    // --- Conversions, as C converts (integers keep their low bits, floating
    // values truncate toward zero). A floating value outside the target's
    // range, or NaN, is an error.
    double doubleValue();
    float floatValue();
    char charValue();
    short shortValue();
    int intValue();
    long longValue();
    long long longLongValue();
    unsigned char unsignedCharValue();
    unsigned short unsignedShortValue();
    unsigned int unsignedIntValue();
    unsigned long unsignedLongValue();
    unsigned long long unsignedLongLongValue();

    // The same, for letters f and d only.
    double floatPDoubleValue();
    float floatPFloatValue();
    // The same, for the ten integer letters only.
    char integerPCharValue();
    short integerPShortValue();
    int integerPIntValue();
    long integerPLongValue();
    long long integerPLongLongValue();
    unsigned char integerPUnsignedCharValue();
    unsigned short integerPUnsignedShortValue();
    unsigned int integerPUnsignedIntValue();
    unsigned long integerPUnsignedLongValue();
    unsigned long long integerPUnsignedLongLongValue();

    // --- Comparison --------------------------------------------------------
    // Both operands are taken in the type the two letters choose: double,
    // float (compared as double), unsigned or signed 64 bits, unsigned int or
    // int; l and L count as int. A null operand reads as 0.
    bool lessThan(ZSNumber* other);
    bool lessThanOrEqual(ZSNumber* other);
    bool notEqual(ZSNumber* other);
    bool greaterThanOrEqual(ZSNumber* other);
    bool greaterThan(ZSNumber* other);
    // Numeric equality across letters: t (the receiver before the symbols
    // exist) or null. Any object that is not a number is unequal.
    ZSObject* equal(ZSObject* other) override;

    // --- Arithmetic with a number ------------------------------------------
    // The result letter is the type of the two letters: d, f, Q, q, I or i.
    // Integer arithmetic wraps; division or remainder by zero is an error.
    ZSNumber* numberByAdd(ZSNumber* other);
    ZSNumber* numberBySubtract(ZSNumber* other);
    ZSNumber* numberByMultiply(ZSNumber* other);
    ZSNumber* numberByDivide(ZSNumber* other);
    // Integer letters only.
    ZSNumber* numberByModulo(ZSNumber* other);
    ZSNumber* numberByAnd(ZSNumber* other);
    ZSNumber* numberByOr(ZSNumber* other);
    ZSNumber* numberByXor(ZSNumber* other);

    // --- Arithmetic with an int --------------------------------------------
    // Worked in the receiver's own row: c s i give i, C S I give I, l, L, q,
    // Q, f and d keep their letter.
    ZSNumber* numberByAddingInt(int n);
    ZSNumber* numberBySubtractingInt(int n);
    ZSNumber* numberByMultiplyingByInt(int n);
    ZSNumber* numberByDividingByInt(int n);
    // Integer receivers only.
    ZSNumber* numberByModuloByInt(int n);
    ZSNumber* numberByAndWithInt(int n);
    ZSNumber* numberByOrWithInt(int n);
    ZSNumber* numberByXorWithInt(int n);

private:
    // The value by the letter, converted to T; a letter outside the twelve
    // is reported with badMessage (which takes the letter).
    template <class T> T valueAs(const char* badMessage);
    // A new number of the receiver's class, for arithmetic results.
    ZSNumber* make() const;
    enum Op { Add, Subtract, Multiply, Divide, Modulo, And, Or, Xor };
    template <class T> T intOp(T x, T y, Op op, const char* selector);
    ZSNumber* arith(ZSNumber* other, Op op, const char* selector);
    ZSNumber* arithInt(int n, Op op, const char* selector);
    template <class Cmp> bool compareWith(ZSNumber* other, Cmp cmp);
};

// The shared numbers -1 to 9 (letter i): zs_small_integers[n] for n in -1..9,
// locked for the whole run. Null until zs_make_small_integers() has run (the
// foundation start-up calls it; it does nothing the second time).
extern ZSNumber** zs_small_integers;
void zs_make_small_integers();

// Test helpers shared by the number tests: the C type of every type letter,
// the factory of each, and the letter of a C type; the fixture with the
// small integers made, the printed form of an object, and a number with a
// bad letter.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "foundation/ZSNumber.h"
#include "foundation/ZSString.h"
#include "tests/foundation/heap_support.h"

template <char L> struct Letter;
#define ZS_LETTER(L, T, Factory)                                                                   \
    template <> struct Letter<L> {                                                                 \
        using type = T;                                                                            \
        static ZSNumber* make(T x) { return ZSNumber::Factory(x); }                                \
    };
ZS_LETTER('c', char, numberWithChar)
ZS_LETTER('C', unsigned char, numberWithUnsignedChar)
ZS_LETTER('s', short, numberWithShort)
ZS_LETTER('S', unsigned short, numberWithUnsignedShort)
ZS_LETTER('i', int, numberWithInt)
ZS_LETTER('I', unsigned int, numberWithUnsignedInt)
ZS_LETTER('l', long, numberWithLong)
ZS_LETTER('L', unsigned long, numberWithUnsignedLong)
ZS_LETTER('q', long long, numberWithLongLong)
ZS_LETTER('Q', unsigned long long, numberWithUnsignedLongLong)
ZS_LETTER('f', float, numberWithFloat)
ZS_LETTER('d', double, numberWithDouble)
#undef ZS_LETTER

// The type a number of the letter holds: l and L keep 32 bits.
template <char L>
using Held = std::conditional_t<L == 'l', int32_t,
                                std::conditional_t<L == 'L', uint32_t, typename Letter<L>::type>>;

// The letter of the C type that an expression has.
template <class T> constexpr char letter_of() {
    if constexpr (std::is_same_v<T, char>)
        return 'c';
    else if constexpr (std::is_same_v<T, unsigned char>)
        return 'C';
    else if constexpr (std::is_same_v<T, short>)
        return 's';
    else if constexpr (std::is_same_v<T, unsigned short>)
        return 'S';
    else if constexpr (std::is_same_v<T, int>)
        return 'i';
    else if constexpr (std::is_same_v<T, unsigned int>)
        return 'I';
    else if constexpr (std::is_same_v<T, long>)
        return 'l';
    else if constexpr (std::is_same_v<T, unsigned long>)
        return 'L';
    else if constexpr (std::is_same_v<T, long long>)
        return 'q';
    else if constexpr (std::is_same_v<T, unsigned long long>)
        return 'Q';
    else if constexpr (std::is_same_v<T, float>)
        return 'f';
    else if constexpr (std::is_same_v<T, double>)
        return 'd';
    else
        return '?';
}

// Calls f.template operator()<L>() for every letter.
template <class F> void for_each_letter(F&& f) {
    f.template operator()<'c'>();
    f.template operator()<'C'>();
    f.template operator()<'s'>();
    f.template operator()<'S'>();
    f.template operator()<'i'>();
    f.template operator()<'I'>();
    f.template operator()<'l'>();
    f.template operator()<'L'>();
    f.template operator()<'q'>();
    f.template operator()<'Q'>();
    f.template operator()<'f'>();
    f.template operator()<'d'>();
}

// A literal text as a death-test regular expression.
inline std::string literal_regex(const std::string& text) {
    std::string r;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) r += '\\';
        r += c;
    }
    return r;
}

// The object system started and the shared small integers made before each
// test.
class NumberHeap : public Heap {
protected:
    void SetUp() override {
        Heap::SetUp();
        zs_make_small_integers();
    }
};

// What the object's own print writes.
inline std::string printed(ZSObject* obj, bool quoted = false) {
    ZSMutableString* s = ZSMutableString::mutableString();
    obj->print(s, quoted);
    return std::string(s->cString() ? s->cString() : "", s->length());
}

// A number with a letter outside the twelve.
inline ZSNumber* bad_number() {
    ZSNumber* n = ZSNumber::numberWithInt(1);
    n->letter = 'x';
    return n;
}

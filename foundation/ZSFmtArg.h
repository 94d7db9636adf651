// Typed arguments of formac and of error:/warning:.
//
// The C original passes a va_list; here every argument carries its kind, so a
// directive can never read an argument of the wrong width. The directive still
// decides how the value is converted (%d truncates to 32 bits, %qd does not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>

class ZSObject;

struct ZSFmtArg {
    enum Kind : uint8_t { Signed, Unsigned, Double, CString, Pointer, Object };
    Kind kind;
    union {
        long long i;
        unsigned long long u;
        double d;
        const char* s;
        const void* p;
        ZSObject* o;
    };

    template <class T>
    requires std::is_integral_v<T> ZSFmtArg(T v) {
        if constexpr (std::is_signed_v<T>) {
            kind = Signed;
            i = v;
        } else {
            kind = Unsigned;
            u = v;
        }
    }
    template <class T>
    requires std::is_enum_v<T> ZSFmtArg(T v)
        : ZSFmtArg(static_cast<std::underlying_type_t<T>>(v)) {}
    ZSFmtArg(double v) : kind(Double), d(v) {}
    ZSFmtArg(const char* v) : kind(CString), s(v) {}
    ZSFmtArg(char* v) : kind(CString), s(v) {}
    ZSFmtArg(std::nullptr_t) : kind(Object), o(nullptr) {}
    template <class T>
    requires std::is_base_of_v<ZSObject, T> ZSFmtArg(T* v)
        : kind(Object), o(const_cast<std::remove_const_t<T>*>(v)) {}
    template <class T>
    requires(!std::is_base_of_v<ZSObject, T> && !std::is_same_v<std::remove_cv_t<T>, char>)
        ZSFmtArg(T* v)
        : kind(Pointer), p(v) {}
};

using ZSFmtArgs = std::span<const ZSFmtArg>;

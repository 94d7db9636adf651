// Strings between the library and std::string, for the tests.
#pragma once

#include <string>

#include "foundation/ZSString.h"

// A new string of the bytes.
inline ZSString* str(const std::string& s) {
    return ZSString::stringWithCString(s.data(), int(s.size()));
}

// The bytes of a string object; empty for null or an object that is no
// string.
inline std::string text_of(ZSObject* s) {
    const char* p = zs_string_cstring(s);
    return p ? std::string(p, size_t(zs_string_length(s))) : std::string();
}

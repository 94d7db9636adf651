// The bytes of a string object as a std::string, for comparisons in tests.
#pragma once

#include <string>

#include "foundation/ZSString.h"

// Empty for null or an object that is no string.
inline std::string text_of(ZSObject* s) {
    const char* p = zs_string_cstring(s);
    return p ? std::string(p, size_t(zs_string_length(s))) : std::string();
}

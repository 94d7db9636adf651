// Deterministic mutation of seed texts for the reader robustness tests: byte
// flips, inserted special bytes, truncation, duplicated and deleted spans, and
// the large inputs (long tokens, deep nesting) no seed holds.
#pragma once

#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fuzz {

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An input shown in a failure message: printable ASCII as is, the rest
// escaped, long inputs cut.
inline std::string shown(const std::string& s) {
    std::string out;
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < s.size() && i < 400; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c >= 32 && c < 127)
            out += char(c);
        else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (s.size() > 400) out += "...(" + std::to_string(s.size()) + " bytes)";
    return out;
}

class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    size_t below(size_t n) { return n ? rng_() % n : 0; }

    // One to four mutations of the seed.
    std::string mutate(const std::string& seed) {
        static const char* const specials[] = {
            "" /* NUL */, "\"", "\\", "(", ")", "{", "}",    "[",    "]",    "/*", "*/", "\n",
            "\r",         ";",  "'",  "@", ".", ",", "\x80", "\xe9", "\xff", "#!", ":",  "%"};
        std::string s = seed;
        int count = 1 + int(below(4));
        for (int i = 0; i < count; ++i) {
            size_t pos = below(s.size() + 1);
            switch (below(6)) {
            case 0: // flip one bit
                if (!s.empty()) s[below(s.size())] ^= char(1 << below(8));
                break;
            case 1: { // insert a special byte or pair
                size_t k = below(sizeof specials / sizeof *specials);
                if (k == 0)
                    s.insert(pos, 1, '\0');
                else
                    s.insert(pos, specials[k]);
                break;
            }
            case 2: // truncate
                s.resize(pos);
                break;
            case 3: { // duplicate a span
                if (s.empty()) break;
                size_t a = below(s.size()), n = 1 + below(std::min<size_t>(s.size() - a, 64));
                s.insert(below(s.size() + 1), s.substr(a, n));
                break;
            }
            case 4: { // delete a span
                if (s.empty()) break;
                size_t a = below(s.size()), n = 1 + below(std::min<size_t>(s.size() - a, 16));
                s.erase(a, n);
                break;
            }
            default: // replace a byte with any byte
                if (!s.empty()) s[below(s.size())] = char(below(256));
                break;
            }
        }
        return s;
    }

private:
    std::mt19937 rng_;
};

} // namespace fuzz

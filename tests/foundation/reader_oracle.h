// An oracle of the s-expression reader's grammar, independent of the reader:
// the texts it must refuse. Shared by the mutation tests and the fuzz target.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

// Whether the text is malformed beyond doubt: a closing bracket of the other
// kind or with none open, a bracket never closed, a string or escape cut by
// the end, a quote before a closing bracket or the end, a second "." in a
// list or a second item after its ".". An independent walk over the token
// structure (strings, comments and "@" start only between tokens; a backslash
// escapes the next byte in strings and atoms).
inline bool certainly_malformed(const std::string& s) {
    auto ends = [](unsigned char c) {
        return c < 33 || c == '(' || c == ')' || c == ';' || c == '[' || c == ']';
    };
    struct Open {
        char bracket;
        bool dot = false; // a "." seen in this list
        int after = 0;    // items after it
    };
    std::vector<Open> open;
    // One more item in the innermost list; true when that is one too many.
    auto item = [&] { return !open.empty() && open.back().dot && ++open.back().after > 1; };
    bool quote = false;
    int line = 0;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\n') line++;
        if (c <= ' ') {
            i++;
        } else if (c == ';') {
            while (i < n && s[i] != '\n')
                i++;
        } else if (c == '(' || c == '[') {
            open.push_back({char(c)});
            quote = false;
            i++;
        } else if (c == ')' || c == ']') {
            if (quote || open.empty() || (open.back().bracket == '(') != (c == ')')) return true;
            open.pop_back();
            if (item()) return true;
            i++;
        } else if (c == '\'') {
            quote = true;
            i++;
        } else if (c == '"') {
            for (i++;; i++) {
                if (i >= n) return true;
                if (s[i] == '\n') line++;
                if (s[i] == '"') break;
                if (s[i] == '\\') {
                    if (++i >= n) return true;
                    if (s[i] == '\n') line++;
                }
            }
            i++;
            quote = false;
            if (item()) return true;
        } else {
            std::string atom;
            // "@" between tokens is a token of its own ("\@" starts an atom).
            bool at = c == '@';
            if (at) atom = s[i++];
            while (!at && i < n && !ends(static_cast<unsigned char>(s[i]))) {
                if (s[i] == '\\') {
                    if (++i >= n) return true;
                    if (s[i] == '\n') line++;
                }
                atom += s[i++];
            }
            // read answers the end marker for this symbol: nothing after it
            // is read.
            if (atom == "*lex-eof*" && open.empty() && !quote) return false;
            if (atom == "#!" && line == 0) {
                // The rest of the first line is a comment.
                while (i < n && s[i] != '\n')
                    i++;
                continue;
            }
            if (!quote && atom == "." && !open.empty() && open.back().bracket == '(') {
                if (open.back().dot) return true;
                open.back().dot = true;
                continue;
            }
            quote = false;
            if (item()) return true;
        }
    }
    return quote || !open.empty();
}

} // namespace fuzz

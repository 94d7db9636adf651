// The oracle of the unit-file grammar for the mutation tests and the fuzz
// target.
#pragma once

#include <string>

namespace fuzz {

// A recognizer of the unit-file grammar, independent of the generated reader,
// on the scanner's own token rules: keywords are exact words, a string is the
// longest run from a quote to a quote in which every inner quote follows a
// backslash, "/*" opens a comment to "*/", and every other byte but blanks
// and newlines is a token of its own.
class UnitGrammar {
public:
    explicit UnitGrammar(const std::string& s) : s_(s) { advance(); }

    bool file() {
        if (!take("unit") || !take("IDENT")) return false;
        if (!entry()) return false;
        while (tok_ != "end")
            if (!entry()) return false;
        return take("end") && take(";") && tok_ == "<end>";
    }

private:
    bool entry() {
        if (tok_ == "uses") {
            advance();
            if (!take("IDENT")) return false;
            while (tok_ == ",") {
                advance();
                if (!take("IDENT")) return false;
            }
            return take(";");
        }
        if (!file_indication()) return false;
        if (tok_ == "{") {
            advance();
            if (!plain_entry()) return false;
            while (tok_ != "}")
                if (!plain_entry()) return false;
            return take("}");
        }
        return plain_entry();
    }
    bool plain_entry() {
        bool cls = tok_ == "class";
        if (!cls && tok_ != "extension") return false;
        advance();
        do {
            if (cls ? !class_entry() : !extension_entry()) return false;
        } while (tok_ == "," && (advance(), true));
        return take(";");
    }
    bool class_entry() { return take("IDENT") && posing() && file_indication(); }
    bool extension_entry() {
        return qualified() && take("(") && take("IDENT") && take(")") && posing() &&
               file_indication();
    }
    bool qualified() {
        if (!take("IDENT")) return false;
        if (tok_ != ".") return true;
        advance();
        return take("IDENT");
    }
    // A "," after a posing list continues the list.
    bool posing() {
        if (tok_ != "posing") return true;
        advance();
        if (!qualified()) return false;
        while (tok_ == ",") {
            advance();
            if (!qualified()) return false;
        }
        return true;
    }
    bool file_indication() {
        if (tok_ != "file") return true;
        advance();
        return take("STRING");
    }

    bool take(const char* t) {
        if (tok_ != t) return false;
        advance();
        return true;
    }
    static bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool word_byte(char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; }
    void advance() {
        size_t n = s_.size();
        for (;;) {
            while (p_ < n && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\f' || s_[p_] == '\n'))
                p_++;
            if (p_ + 1 < n && s_[p_] == '/' && s_[p_ + 1] == '*') {
                size_t close = s_.find("*/", p_ + 2);
                if (close == std::string::npos) {
                    tok_ = "BAD"; // the end of input inside a comment
                    p_ = n;
                    return;
                }
                p_ = close + 2;
                continue;
            }
            break;
        }
        if (p_ >= n) {
            tok_ = "<end>";
            return;
        }
        char c = s_[p_];
        if (letter(c)) {
            size_t q = p_ + 1;
            for (;;) {
                if (q < n && word_byte(s_[q])) {
                    q++;
                    continue;
                }
                size_t h = q;
                while (h < n && s_[h] == '-')
                    h++;
                if (h > q && h < n && word_byte(s_[h])) {
                    q = h + 1;
                    continue;
                }
                break;
            }
            std::string w = s_.substr(p_, q - p_);
            p_ = q;
            static const char* const keywords[] = {"class", "end",  "extension", "file",
                                                   "unit",  "uses", "posing"};
            tok_ = "IDENT";
            for (const char* k : keywords)
                if (w == k) tok_ = k;
            return;
        }
        if (c == '"') {
            size_t end = std::string::npos;
            for (size_t q = p_ + 1; q < n; ++q)
                if (s_[q] == '"') {
                    end = q;
                    if (s_[q - 1] != '\\' || q - 1 == p_) break;
                }
            if (end != std::string::npos) {
                tok_ = "STRING";
                p_ = end + 1;
                return;
            }
        }
        tok_ = std::string(1, c);
        p_++;
    }

    const std::string& s_;
    size_t p_ = 0;
    std::string tok_;
};

} // namespace fuzz

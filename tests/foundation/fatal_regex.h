// An error that nothing handles ends the run with "no tags to signal " and
// the quoted pair (error . MESSAGE). zs_fatal_re turns a regular expression
// for a message into one for that line: quotes and backslashes of the
// message appear escaped; "^" and "\n$" anchor the whole line.
#pragma once

#include <string>

inline std::string zs_fatal_re(const std::string& re) {
    std::string body = re;
    bool start = !body.empty() && body[0] == '^';
    if (start) body.erase(0, 1);
    bool end = body.size() >= 2 && body.compare(body.size() - 2, 2, "\n$") == 0;
    if (end) body.erase(body.size() - 2);
    std::string out;
    for (size_t i = 0; i < body.size(); i++) {
        char c = body[i];
        if (c == '\\' && i + 1 < body.size()) {
            if (body[i + 1] == '\\')
                out += "\\\\\\\\";
            else
                out += body.substr(i, 2);
            i++;
        } else if (c == '"') {
            out += "\\\\\"";
        } else {
            out += c;
        }
    }
    if (start) out = "^no tags to signal \\(error \\. \"" + out;
    if (end) out += "\"\\)$";
    return out;
}

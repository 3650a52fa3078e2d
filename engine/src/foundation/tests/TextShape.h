// Matching of texts whose digits vary (time stamps, thread ids).
#pragma once

#include <string>

// Matches text against a shape: '#' is one digit, '+' one or more digits, any other character
// stands for itself. Used for the time-stamp and thread-id fields.
inline bool matchesShape(const std::string& text, const std::string& shape) {
    size_t t = 0;
    for (char c : shape) {
        auto isDigit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
        if (c == '#') {
            if (!isDigit(t)) return false;
            ++t;
        } else if (c == '+') {
            if (!isDigit(t)) return false;
            while (isDigit(t)) ++t;
        } else {
            if (t >= text.size() || text[t] != c) return false;
            ++t;
        }
    }
    return t == text.size();
}

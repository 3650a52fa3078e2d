/*
 * Converts page ids and vectors of floats, sizes, strings and bytes to and from blank-separated
 * text. Every writer goes through joinValues and every reader through readValues. Both helpers use
 * the classic locale, so decimal points and digit grouping do not follow the process's global
 * locale.
 */
#include "foundation/TextForms.h"

#include <locale>
#include <sstream>

namespace orvane {

namespace {

template <typename T>
std::string joinValues(const std::vector<T>& values) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (size_t i = 0; i < values.size(); ++i) {
        if (i != 0) {
            out << ' ';
        }
        // Default stream formatting applies, so floats keep six significant digits: 0.1234567f is
        // written as "0.123457".
        out << values[i];
    }
    return out.str();
}

template <typename T>
std::vector<T> readValues(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::vector<T> values;
    T value;
    // Extraction stops at the end or at the first failure, so "1 2 x 3" yields {1, 2}.
    while (in >> value) {
        values.push_back(value);
    }
    return values;
}

}  // namespace

std::string toPageID(std::string fileId, unsigned int page) {
    // The page is written in decimal: ("doc0", 12) gives "doc0-12".
    return fileId + "-" + std::to_string(page);
}

std::string fromFloatArray(const std::vector<float>& values) {
    return joinValues(values);
}

std::vector<float> toFloatArray(const std::string& text) {
    return readValues<float>(text);
}

std::string fromSizeTArray(const std::vector<size_t>& values) {
    return joinValues(values);
}

std::vector<size_t> toSizeTArray(const std::string& text) {
    return readValues<size_t>(text);
}

std::string fromStringArray(const std::vector<std::string>& values) {
    return joinValues(values);
}

std::vector<std::string> toStringArray(const std::string& text) {
    // Strings are read word by word, so {"a b"} comes back as {"a", "b"}.
    return readValues<std::string>(text);
}

std::string fromUInt8Array(const std::vector<uint8_t>& values) {
    return joinValues(values);  // uint8_t streams as a raw character
}

std::vector<uint8_t> toUInt8Array(const std::string& text) {
    std::vector<uint8_t> values;
    // Reading char skips whitespace, which drops the writer's blanks along with any whitespace
    // byte.
    for (uint8_t byte : readValues<char>(text)) {
        values.push_back(byte);
    }
    return values;
}

}  // namespace orvane

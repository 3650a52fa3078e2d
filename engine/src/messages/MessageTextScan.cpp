#include "messages/MessageTextScan.h"

#include <vector>

namespace orvane {

namespace {

// Heap taken per parsed value on a 64-bit build (nlohmann-json with std::map objects). A value held
// by an array takes a slot of its parent's vector, which may have grown to twice what it holds; a
// value held by an object lives in the member's map node.
constexpr size_t kSlotBytes = 32;
// An object's std::map; an array's std::vector header; a string's std::string.
constexpr size_t kObjectBytes = 48;
constexpr size_t kArrayBytes = 24;
constexpr size_t kStringBytes = 32;
// One member of an object: a map node with its tree links, its key's std::string and its value.
constexpr size_t kMemberBytes = 80;
// Strings longer than this keep their characters (and a terminator) on the heap.
constexpr size_t kInlineChars = 15;

bool startsScalar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == 't' || c == 'f' || c == 'n';
}

bool continuesScalar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '.' || c == '+' || c == '-' || c == 'E';
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Index just past the string that opens at text[i] (a '"'), escapes skipped; text.size() when the
// string does not end.
size_t skipString(const std::string& text, size_t i) {
    const size_t n = text.size();
    for (++i; i < n; ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return n;
}

// Heap of a string's characters; the quotes of its text stand in for the terminator.
size_t charBytes(size_t quotedLength) { return quotedLength > kInlineChars + 2 ? quotedLength : 0; }

// Whether the next byte after blanks is ':' (the string just read is a key).
bool keyFollows(const std::string& text, size_t i) {
    while (i < text.size() && isBlank(text[i])) ++i;
    return i < text.size() && text[i] == ':';
}

}  // namespace

OvTextScan scanMessageText(const std::string& text, int maxDepth, size_t maxTreeBytes) {
    OvTextScan scan;
    if (text.find('\0') != std::string::npos) {
        scan.result = OvTextScanResult::kHasNul;
        return scan;
    }
    // Which containers are open (true for an array), so a value knows whether it takes a slot.
    std::vector<bool> inArray;
    auto slot = [&] { return !inArray.empty() && inArray.back() ? kSlotBytes : 0; };
    const size_t n = text.size();
    size_t bytes = 0;
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            const size_t end = skipString(text, i);
            if (keyFollows(text, end)) {
                bytes += kMemberBytes + charBytes(end - i);
            } else {
                bytes += slot() + kStringBytes + charBytes(end - i);
            }
            i = end;
        } else if (c == '{' || c == '[') {
            if (static_cast<int>(inArray.size()) >= maxDepth) {
                scan.result = OvTextScanResult::kTooDeep;
                return scan;
            }
            bytes += slot() + (c == '{' ? kObjectBytes : kArrayBytes);
            inArray.push_back(c == '[');
            ++i;
        } else if (c == '}' || c == ']') {
            if (!inArray.empty()) inArray.pop_back();
            ++i;
        } else if (startsScalar(c)) {
            bytes += slot();
            for (++i; i < n && continuesScalar(text[i]); ++i) {
            }
        } else {
            ++i;
        }
        if (bytes > maxTreeBytes) {
            scan.result = OvTextScanResult::kTooManyValues;
            scan.treeBytes = bytes;
            return scan;
        }
    }
    scan.treeBytes = bytes;
    return scan;
}

}  // namespace orvane

/*
 * Turns received resource payloads and clear messages, held as nlohmann::json, into plain structs.
 * Each reader first checks that the value is an object, then reads its fields through a JsonFields
 * helper (Keys), which writes any refusal reason into why. Results are built in a local value and
 * moved into out only after every check has passed, so a refused payload leaves out unchanged.
 * Nested texts, namely the doc "crop", the stamp "data" and each cleared id, are parsed or decoded
 * here with the same strictness.
 */
#include "messages/ResourceMessageReader.h"

#include <cmath>
#include <set>

#include "drawing/OvShapeTypes.h"
#include "foundation/MessageVocabulary.h"
#include "foundation/TextForms.h"
#include "messages/MessageLimits.h"
#include "messages/JsonFields.h"
#include "messages/MessageText.h"

namespace orvane {

namespace {

using json = nlohmann::json;

using Keys = JsonFields;

bool requireObject(const json& payload, std::string& why) {
    if (payload.is_object()) return true;
    why = "payload is not an object";
    return false;
}

// Reads into a local, so a failing "appId" leaves out untouched even after "userId" was read.
bool readUser(const json& object, UserID& out, std::string& why) {
    Keys k(object, why);
    UserID user;
    if (!k.string("userId", user.userId, kMaxIdBytes) || !k.string("appId", user.appId, kMaxIdBytes)) return false;
    out = std::move(user);
    return true;
}

// Maps the standard base64 alphabet to 0..63. Every other byte, '=' included, gives -1, so padding
// found before the tail refuses the text.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict base64: whole groups of four, alphabet characters only, '=' padding only at the end.
bool decodeBase64Strict(const std::string& text, std::vector<unsigned char>& out) {
    // Empty text passes this check and the loop below, and decodes to no bytes.
    if (text.size() % 4 != 0) return false;
    size_t pad = 0;
    // pad counts only the last one or two '='. A third '=' falls inside the loop and is refused
    // there.
    if (!text.empty() && text.back() == '=') pad = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    // Each character adds 6 bits, and a byte is emitted whenever 8 are held. Four characters give
    // 24 bits, which is 3 bytes. Three characters before one '=' give 18 bits, which is 2 bytes,
    // and the 2 bits left over are dropped. High bits shifted out of acc are never read, because
    // only the bits just above `bits` are masked out.
    for (size_t i = 0; i < text.size() - pad; ++i) {
        const int v = base64Value(static_cast<unsigned char>(text[i]));
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
        }
    }
    out = std::move(bytes);
    return true;
}

}  // namespace

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

UserID userOfResourceId(const std::string& messageId, const std::string& suffix) {
    // An empty suffix always yields the whole id. For id "u1-cursor" and suffix "-cursor", the
    // user text is "u1".
    if (!suffix.empty() && endsWith(messageId, suffix)) return toUserID(messageId.substr(0, messageId.size() - suffix.size()));
    return toUserID(messageId);
}

bool readResourceKind(const json& payload, std::string& kind, std::string& why) {
    if (!requireObject(payload, why)) return false;
    Keys k(payload, why);
    return k.string("resourceType", kind, kMaxIdBytes);
}

bool readDocPayload(const std::string& messageId, const json& payload, OvDocPayload& out, std::string& why) {
    if (!requireObject(payload, why)) return false;
    Keys k(payload, why);
    OvDocPayload read;
    bool hasName = false;
    if (!k.optString("name", read.name, kMaxIdBytes, &hasName)) return false;
    // An absent "name" falls back to the message id, while an empty "name" that is present stays
    // empty.
    if (!hasName) read.name = messageId;
    if (!k.optString("fileKey", read.fileKey, kMaxIdBytes)) return false;
    std::string text;
    if (k.has("creator")) {
        // The length bound leaves room for two id-sized parts plus one byte.
        if (!k.string("creator", text, 2 * kMaxIdBytes + 1)) return false;
        read.hasCreator = true;
        read.creator = toUserID(text);
    }
    // The text bound allows kMaxDocPages ids of maximum length, each with one separator byte.
    // Count and per-id length are checked again after splitting, because a short text can still
    // hold too many short ids.
    if (!k.string("pagelist", text, kMaxDocPages * (kMaxIdBytes + 1))) return false;
    read.pageIds = toStringArray(text);
    if (read.pageIds.size() > kMaxDocPages) return k.fail("pagelist", "too many pages in");
    for (const auto& id : read.pageIds) {
        if (id.size() > kMaxIdBytes) return k.fail("pagelist", "over-long page id in");
    }
    if (!k.string("curpage", read.curPage, kMaxIdBytes)) return false;
    if (!k.uintText("maxSeq", read.maxSeq)) return false;
    // Either key makes both required; hasSize is set only when both read.
    if (k.has("width") || k.has("height")) {
        if (!k.floatText("width", read.width) || !k.floatText("height", read.height)) return false;
        read.hasSize = true;
    }
    std::string docType;
    if (!k.optString("docType", docType, kMaxIdBytes)) return false;
    // Any other docType text, including an absent one, leaves docType at 0.
    if (docType == "video") {
        read.docType = 2;
    } else if (docType == "externalDoc") {
        read.docType = 5;
        // An external document must carry a size; the error names "width" even when only "height"
        // is missing.
        if (!read.hasSize) return k.fail("width", "missing");
    } else if (docType == "pdf") {
        read.docType = 3;
        bool hasDownload = false;
        if (!k.string("url", read.url, kMaxUrlBytes)) return false;
        if (!k.optString("download", read.download, kMaxUrlBytes, &hasDownload)) return false;
        // An absent "download" copies "url", whereas an empty "download" that is present is kept
        // as empty.
        if (!hasDownload) read.download = read.url;
        if (!k.uintText("pageNum", read.pageNum) || !k.floatText("y", read.scrollY)) return false;
        if (read.pageNum > kMaxPdfPages) return k.fail("pageNum", "too many pages in");
    }
    if (k.has("crop")) {
        if (!k.string("crop", text, 4096)) return false;
        json crop;
        // "crop" is a JSON object written as a string, so it passes through the full message-text
        // parser, with its depth and size limits.
        if (parseMessageText(text, crop) != OvParseResult::kOk || !crop.is_object()) {
            return k.fail("crop", "unreadable object text:");
        }
        std::string inner;
        // The crop keys report into their own string, so the reason given to the caller names
        // "crop" and then the inner reason.
        Keys c(crop, inner);
        if (!c.number("x", read.cropOrigin.x) || !c.number("y", read.cropOrigin.y) ||
            !c.number("width", read.cropSize.width) || !c.number("height", read.cropSize.height)) {
            return k.fail("crop", ("bad " + inner + " in").c_str());
        }
        read.hasCrop = true;
    }
    out = std::move(read);
    return true;
}

bool readActivePayload(const json& payload, std::string& fileId, std::string& why) {
    if (!requireObject(payload, why)) return false;
    Keys k(payload, why);
    return k.string("active", fileId, kMaxIdBytes);
}

bool readVisionPayload(const json& payload, OvVisionPayload& out, std::string& why) {
    if (!requireObject(payload, why)) return false;
    Keys k(payload, why);
    OvVisionPayload read;
    if (!k.floatText("minx", read.minx) || !k.floatText("miny", read.miny) || !k.floatText("width", read.width) ||
        !k.floatText("height", read.height)) {
        return false;
    }
    out = read;
    return true;
}

bool readCapabilityPayload(const json& payload, uint32_t& format, std::string& why) {
    if (!requireObject(payload, why)) return false;
    Keys k(payload, why);
    uint32_t read = 0;
    if (k.has("pathFmtVer")) {
        // An absent "pathFmtVer" means format 0, and any value above kOvPointsFmtLines is refused.
        if (!k.uintText("pathFmtVer", read)) return false;
        if (read > kOvPointsFmtLines) return k.fail("pathFmtVer", "unknown format in");
    }
    format = read;
    return true;
}

bool readLaserPayload(const json& payload, OvPoint& out, std::string& why) {
    if (!requireObject(payload, why)) return false;
    Keys k(payload, why);
    OvPoint p;
    if (!k.floatText("x", p.x) || !k.floatText("y", p.y)) return false;
    out = p;
    return true;
}

bool readStampPayload(const std::string& messageId, const json& payload, OvStampPayload& out, std::string& why) {
    if (!requireObject(payload, why)) return false;
    static const std::string kPrefix = "stamp-";
    // The id must be longer than "stamp-", so stampId is never empty.
    if (messageId.size() <= kPrefix.size() || messageId.compare(0, kPrefix.size(), kPrefix) != 0) {
        why = "stamp message id without a stamp id";
        return false;
    }
    Keys k(payload, why);
    OvStampPayload read;
    read.stampId = messageId.substr(kPrefix.size());
    std::string text;
    if (!k.optString("resizable", text, kMaxIdBytes)) return false;
    // Only the exact text "1" makes the stamp resizable; absent or anything else means false.
    read.resizable = text == "1";
    if (k.has("data")) {
        // The length bound is the base64 length of kMaxStampBytes in whole groups: (12582912 + 2)
        // / 3 * 4 = 16777216 characters.
        if (!k.string("data", text, (kMaxStampBytes + 2) / 3 * 4)) return false;
        if (!decodeBase64Strict(text, read.data)) return k.fail("data", "not base64:");
        read.hasData = true;
    }
    // hasUrl is written straight into the result, which is only published at the end.
    if (!k.optString("url", read.url, kMaxUrlBytes, &read.hasUrl)) return false;
    out = std::move(read);
    return true;
}

bool readCursorPayload(const json& payload, OvCursorPayload& out, std::string& why) {
    if (!requireObject(payload, why)) return false;
    Keys k(payload, why);
    OvCursorPayload read;
    if (!k.optString("name", read.name, kMaxIdBytes, &read.hasName)) return false;
    std::string word;
    if (k.has("align")) {
        if (!k.string("align", word, kMaxIdBytes)) return false;
        // "align" is optional, and the struct default of left alignment stays when it is absent.
        read.align = toAlign(word);
    }
    uint32_t color = 0;
    // "color" is required, unlike "name" and "align".
    if (!k.uintText("color", color)) return false;
    read.color = toColor(color);
    if (!k.floatText("x", read.point.x) || !k.floatText("y", read.point.y)) return false;
    if (!k.string("type", word, kMaxIdBytes)) return false;
    read.type = toCursorType(word);
    out = std::move(read);
    return true;
}

bool readCursorName(const json& payload, bool& hasName, std::string& name, std::string& why) {
    if (!requireObject(payload, why)) return false;
    Keys k(payload, why);
    std::string read;
    bool present = false;
    if (!k.optString("name", read, kMaxIdBytes, &present)) return false;
    hasName = present;
    name = std::move(read);
    return true;
}

// A clear message carries its keys at the top level of the message, not inside a payload, so it
// gets its own object check.
bool readClearMessage(const json& message, OvClearMessage& out, std::string& why) {
    if (!message.is_object()) {
        why = "message is not an object";
        return false;
    }
    Keys k(message, why);
    OvClearMessage read;
    if (!k.string("clearType", read.clearType, kMaxIdBytes) ||
        !k.string("clearSubType", read.clearSubType, kMaxIdBytes) ||
        !k.string("messageType", read.messageType, kMaxIdBytes)) {
        return false;
    }
    const json* op = nullptr;
    if (!k.object("operator", op) || !readUser(*op, read.op, why)) return false;
    // The array is walked by hand so that its size is bounded before reserve(), and each entry is
    // checked to be a string of at most 4 * kMaxIdBytes bytes.
    auto ids = message.find("clearedMessageIds");
    if (ids == message.end()) return k.fail("clearedMessageIds", "missing");
    if (!ids->is_array()) return k.fail("clearedMessageIds", "not an array:");
    if (ids->size() > kMaxClearedIds) return k.fail("clearedMessageIds", "too many entries in");
    read.ids.reserve(ids->size());
    for (const json& entry : *ids) {
        if (!entry.is_string()) return k.fail("clearedMessageIds", "not a string entry in");
        const std::string& text = entry.get_ref<const std::string&>();
        if (text.size() > 4 * kMaxIdBytes) return k.fail("clearedMessageIds", "over-long entry in");
        // Entries are kept as raw texts; readClearedId parses each one on its own.
        read.ids.push_back(text);
    }
    out = std::move(read);
    return true;
}

bool readClearedId(const std::string& entry, OvShapeID& out, std::string& why) {
    json parsed;
    // Each entry is itself JSON text and goes through the same parser as whole messages.
    if (parseMessageText(entry, parsed) != OvParseResult::kOk || !parsed.is_object()) {
        why = "entry is not an object text";
        return false;
    }
    Keys k(parsed, why);
    const json* user = nullptr;
    OvShapeID id;
    if (!k.object("userDTO", user) || !readUser(*user, id.user, why) || !k.string("messageId", id.id, kMaxIdBytes)) {
        return false;
    }
    out = std::move(id);
    return true;
}

}  // namespace orvane

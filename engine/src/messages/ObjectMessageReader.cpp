/*
 * Turns received message text into an envelope record and a shape record, checking every field for
 * type, range and length before anything is kept. readObjectMessage parses the text, reads the
 * envelope through readEnvelope, checks the type and passes the "message" object to
 * readObjectPayload. readObjectPayload fills a local record key by key and sets one info.flags bit
 * for each part found. Nested parts such as style, font, image, media and clip arrive as strings
 * of compact JSON; objectText parses them, and their own Fields write into a local reason that
 * payload.fail reports under the outer key. Each reader assigns to its output only after every
 * check has passed, so a refused message leaves the caller's record as it was.
 */
#include "messages/ObjectMessageReader.h"

#include <cmath>

#include "foundation/MessageVocabulary.h"
#include "messages/MessageLimits.h"
#include "messages/JsonFields.h"
#include "messages/MessageText.h"

namespace orvane {

namespace {

using json = nlohmann::json;

using Fields = JsonFields;

// The bound of UINT32_MAX makes the narrowing cast to uint32_t keep the whole value.
bool readColor(Fields& f, const char* key, OvColor& out) {
    uint64_t packed = 0;
    if (!f.unsignedInt(key, UINT32_MAX, packed)) return false;
    out = toColor(static_cast<uint32_t>(packed));
    return true;
}

// The text length is capped at maxCount * 48 + 64 before parsing; for example, 16 values allow 832
// bytes. readFloatArray then limits both the count and each value's size to kMaxCoordinate.
bool readFloats(Fields& f, const char* key, size_t maxCount, std::vector<float>& out) {
    const std::string* text = nullptr;
    // Each value takes at least two bytes with its separator; longer texts cannot fit the count.
    if (!f.stringView(key, text, maxCount * 48 + 64)) return false;
    if (!readFloatArray(*text, maxCount, kMaxCoordinate, out)) return f.fail(key, "bad number list:");
    return true;
}

// The four style keys are all required. A failure in any of them refuses the whole "style" part,
// and out keeps its earlier value.
bool readStyle(Fields& payload, OvShapeObjStyle& out) {
    json style;
    if (!payload.objectText("style", style)) return false;
    std::string why;
    Fields f(style, why);
    std::string fill;
    uint64_t width = 0;
    OvShapeObjStyle read;
    if (!f.string("filltype", fill, kMaxIdBytes) || !readColor(f, "fillcolor", read.fillColor) ||
        !readColor(f, "linecolor", read.lineColor) || !f.unsignedInt("linewidth", kMaxLineWidth, width)) {
        return payload.fail("style", ("bad " + why + " in").c_str());
    }
    read.fillType = toFillType(fill);
    read.lineWidth = static_cast<uint32_t>(width);
    out = read;
    return true;
}

// The text is a top-level payload key, while the font travels as its own JSON string. Only the
// glyph pack ("data") inside it is optional.
bool readText(Fields& payload, OvTextInfo& out) {
    OvTextInfo read;
    if (!payload.string("text", read.text, kMaxTextBytes)) return false;
    json font;
    if (!payload.objectText("font", font)) return false;
    std::string why;
    Fields f(font, why);
    std::string format;
    uint64_t size = 0;
    if (!f.string("format", format, kMaxIdBytes) || !f.unsignedInt("size", kMaxFontSize, size) ||
        !readColor(f, "color", read.format.color) || !f.optString("data", read.glyphs, kMaxGlyphPackBytes)) {
        return payload.fail("font", ("bad " + why + " in").c_str());
    }
    read.format.style = toFontStyle(format);
    read.format.size = static_cast<uint32_t>(size);
    out = std::move(read);
    return true;
}

// Width and height must each lie in 0..kMaxImageSide. Host and backHost may be absent, since the
// writer sends them only as a pair.
bool readImage(Fields& payload, OvImageInfo& out) {
    json image;
    if (!payload.objectText("image", image)) return false;
    std::string why;
    Fields f(image, why);
    OvImageInfo read;
    int64_t width = 0;
    int64_t height = 0;
    if (!f.signedInt("width", 0, kMaxImageSide, width) || !f.signedInt("height", 0, kMaxImageSide, height) ||
        !f.string("url", read.url, kMaxUrlBytes) || !f.optString("host", read.host, kMaxUrlBytes) ||
        !f.optString("backHost", read.backHost, kMaxUrlBytes)) {
        return payload.fail("image", ("bad " + why + " in").c_str());
    }
    read.width = static_cast<int32_t>(width);
    read.height = static_cast<int32_t>(height);
    out = std::move(read);
    return true;
}

// "audio" or "video": the URL and the optional play state.
bool readMedia(Fields& payload, const char* key, OvShapeObjInfo& info) {
    json media;
    if (!payload.objectText(key, media)) return false;
    std::string why;
    Fields f(media, why);
    OvMediaInfo read;
    // Play fields start from the record's current state, so keys that are absent keep it. When
    // both "audio" and "video" are present, video is read second: its URL replaces the audio URL,
    // and any play keys it lacks keep the values the audio part set.
    OvMediaPlay play = info.mediaPlay;
    bool hasPlay = false;
    if (!f.string("url", read.url, kMaxUrlBytes)) return payload.fail(key, ("bad " + why + " in").c_str());
    if (f.has("isPlaying")) {
        if (!f.boolean("isPlaying", play.playing)) return payload.fail(key, ("bad " + why + " in").c_str());
        hasPlay = true;
    }
    if (f.has("time")) {
        // A time is refused both above kMaxMediaTime and below zero. The refusal reason is fixed
        // text because the negative case sets no reason in Fields.
        if (!f.number("time", kMaxMediaTime, play.time) || play.time < 0) {
            return payload.fail(key, "bad \"time\" in");
        }
        hasPlay = true;
    }
    if (f.has("repeatPlay")) {
        if (!f.boolean("repeatPlay", play.repeat)) return payload.fail(key, ("bad " + why + " in").c_str());
        hasPlay = true;
    }
    // Without a resource cache the URL is its own local path; the receiver may replace it.
    read.localPath = read.url;
    info.mediaInfo = std::move(read);
    info.mediaPlay = play;
    info.flags |= kOvInfoMediaInfo;
    // The play flag is set only if at least one of the three play keys was given. Otherwise the
    // receiver keeps its own play state.
    if (hasPlay) info.flags |= kOvInfoMediaPlay;
    return true;
}

// The segment text is capped at kMaxClipSegments * 24 bytes. readSizeArray limits the segment
// count, and each segment length to kMaxClipFloats.
bool readClip(Fields& payload, OvShapeObjInfo& info) {
    json clip;
    if (!payload.objectText("clipped", clip)) return false;
    std::string why;
    Fields f(clip, why);
    std::vector<float> data;
    std::string segmentsText;
    std::vector<size_t> segments;
    if (!readFloats(f, "data", kMaxClipFloats, data) || !f.string("segments", segmentsText, kMaxClipSegments * 24)) {
        return payload.fail("clipped", ("bad " + why + " in").c_str());
    }
    if (!readSizeArray(segmentsText, kMaxClipSegments, kMaxClipFloats, segments)) {
        return payload.fail("clipped", "bad \"segments\" in");
    }
    // The pieces must lie inside the data they describe.
    size_t total = 0;
    for (size_t n : segments) total += n;
    // Example: with 6 data values, segments "2 4" sum to 6 and pass, while "4 4" sum to 8 and are
    // refused.
    if (total > data.size()) return payload.fail("clipped", "segments beyond the data of");
    info.clipData = std::move(data);
    info.clipSegments = std::move(segments);
    info.flags |= kOvInfoClip;
    return true;
}

}  // namespace

// Type errors return kMalformed. A missing identity instead returns kNoMessageId or kNoUserId with
// out still filled, so the caller decides whether to drop the message.
OvEnvelopeResult readEnvelope(const json& message, OvMsgEnvelope& out, std::string& why) {
    if (!message.is_object()) {
        why = "message is not an object";
        return OvEnvelopeResult::kMalformed;
    }
    Fields f(message, why);
    OvMsgEnvelope read;
    if (!f.string("type", read.type, kMaxIdBytes)) return OvEnvelopeResult::kMalformed;
    if (!f.optString("editor", read.editor, kMaxIdBytes, &read.hasEditor)) return OvEnvelopeResult::kMalformed;
    if (f.has("operationTime") && !f.unsignedInt("operationTime", kMaxOperationTime, read.operationTime)) {
        return OvEnvelopeResult::kMalformed;
    }
    // Only integer versions are accepted; a floating or string version is malformed.
    if (f.has("version")) {
        const json& v = message["version"];
        if (v.is_number_unsigned()) {
            read.version = v.get<uint64_t>();
        } else if (v.is_number_integer()) {
            // Writers put -1 here; it reads as the largest version, as an unsigned conversion.
            read.version = static_cast<uint64_t>(v.get<int64_t>());
        } else {
            why = "not an integer: \"version\"";
            return OvEnvelopeResult::kMalformed;
        }
    }
    OvEnvelopeResult result = OvEnvelopeResult::kOk;
    read.hasMessageId = f.has("zorviMessageIdDTO");
    if (read.hasMessageId) {
        const json& msgId = message["zorviMessageIdDTO"];
        if (!msgId.is_object()) {
            why = "not an object: \"zorviMessageIdDTO\"";
            return OvEnvelopeResult::kMalformed;
        }
        Fields idFields(msgId, why);
        read.hasUser = idFields.has("userDTO");
        if (read.hasUser) {
            const json& user = msgId["userDTO"];
            if (!user.is_object()) {
                why = "not an object: \"userDTO\"";
                return OvEnvelopeResult::kMalformed;
            }
            Fields userFields(user, why);
            // The messageId is read only when userDTO is present. An identity object without a
            // user leaves identity.id empty.
            if (!userFields.string("userId", read.identity.user.userId, kMaxIdBytes) ||
                !userFields.string("appId", read.identity.user.appId, kMaxIdBytes) ||
                !idFields.string("messageId", read.identity.id, kMaxIdBytes)) {
                return OvEnvelopeResult::kMalformed;
            }
        } else {
            result = OvEnvelopeResult::kNoUserId;
        }
    } else {
        result = OvEnvelopeResult::kNoMessageId;
    }
    // out is written even for the two missing-identity results, so callers must check the result
    // before trusting identity.
    out = std::move(read);
    return result;
}

// Absent keys leave the defaults in place: normal order, end true, and no flag bit. A message may
// therefore carry only the parts it changes.
bool readObjectPayload(const json& payload, OvObjectPayload& out, std::string& why) {
    if (!payload.is_object()) {
        why = "payload is not an object";
        return false;
    }
    Fields f(payload, why);
    OvObjectPayload read;
    OvShapeObjInfo& info = read.info;
    info.order = kOvOrderNormal;

    if (!f.optString("name", read.name, kMaxIdBytes, &read.hasName)) return false;
    if (!f.string("pageId", read.pageId, kMaxIdBytes)) return false;
    info.pageId = read.pageId;
    std::string word;
    if (!f.string("shape", word, kMaxIdBytes)) return false;
    info.type = toShapeType(word);
    if (f.has("vanish")) {
        if (!f.string("vanish", word, kMaxIdBytes)) return false;
        // Vanish is checked before highlighter. If both are "1", the type has already left
        // kOvDrawPen, so the result is a vanishing pen.
        if (word == "1" && info.type == kOvDrawPen) info.type = kOvDrawVanishingPen;
    }
    if (f.has("highlighter")) {
        if (!f.string("highlighter", word, kMaxIdBytes)) return false;
        if (word == "1" && info.type == kOvDrawPen) info.type = kOvDrawHighlighter;
    }
    if (f.has("order")) {
        if (!f.string("order", word, kMaxIdBytes)) return false;
        info.order = toOrderType(word);
        // Order and orderTime share one flag, so either key alone marks the order as present.
        info.flags |= kOvInfoOrder;
    }
    if (f.has("orderTime")) {
        if (!f.string("orderTime", info.orderTime, kMaxIdBytes)) return false;
        info.flags |= kOvInfoOrder;
    }
    if (f.has("data")) {
        if (!readFloats(f, "data", 2 * kMaxShapePoints, info.points)) return false;
        // Points are x,y pairs, so for example five values are refused.
        if (info.points.size() % 2 != 0) return f.fail("data", "odd number of values in");
        info.flags |= kOvInfoPoints;
    }
    if (f.has("text")) {
        if (!readText(f, info.textInfo)) return false;
        info.flags |= kOvInfoText;
    }
    if (f.has("style")) {
        if (!readStyle(f, info.style)) return false;
        info.flags |= kOvInfoStyle;
    }
    if (f.has("rgn")) {
        std::vector<float> rgn;
        if (!readFloats(f, "rgn", 16, rgn)) return false;
        // Up to 16 values are accepted but only the first four are used, as left, top, right and
        // bottom.
        if (rgn.size() < 4) return f.fail("rgn", "fewer than four values in");
        info.rgn = OvRectRgn{rgn[0], rgn[1], rgn[2], rgn[3]};
        info.flags |= kOvInfoRegion;
    }
    if (f.has("image")) {
        if (!readImage(f, info.imageInfo)) return false;
        info.flags |= kOvInfoImage;
    }
    if (f.has("audio") && !readMedia(f, "audio", info)) return false;
    if (f.has("video") && !readMedia(f, "video", info)) return false;
    if (f.has("visible")) {
        if (!f.string("visible", word, kMaxIdBytes)) return false;
        // Only the exact text "1" reads as visible; any other word hides the shape.
        info.visible = word == "1";
        info.flags |= kOvInfoVisible;
    }
    if (f.has("fmtVer")) {
        uint32_t version = 0;
        if (!f.string("fmtVer", word, kMaxIdBytes)) return false;
        if (!readUInt32(word, version)) return f.fail("fmtVer", "not a decimal number:");
        // Formats this build does not know are ignored; the stroke keeps the receiver's default.
        if (version <= kOvPointsFmtLines) {
            info.fmtVersion = static_cast<OvPointsFmtVersion>(version);
            info.flags |= kOvInfoFmtVersion;
        }
    }
    if (f.has("end")) {
        if (!f.string("end", word, kMaxIdBytes)) return false;
        // Only the exact text "1" marks the message as final.
        read.end = word == "1";
    }
    if (f.has("clipped") && !readClip(f, info)) return false;
    out = std::move(read);
    return true;
}

bool readObjectMessage(const std::string& text, OvObjectMessage& out, std::string& why) {
    json message;
    OvParseResult parsed = parseMessageText(text, message);
    if (parsed != OvParseResult::kOk) {
        why = parseResultText(parsed);
        return false;
    }
    OvObjectMessage read;
    // Every result that is not kOk refuses the message. The two missing-identity cases get their
    // own reasons here, while kMalformed keeps the reason readEnvelope already wrote.
    switch (readEnvelope(message, read.envelope, why)) {
        case OvEnvelopeResult::kOk: break;
        case OvEnvelopeResult::kNoMessageId: why = "no message id"; return false;
        case OvEnvelopeResult::kNoUserId: why = "no user id"; return false;
        case OvEnvelopeResult::kMalformed: return false;
    }
    if (read.envelope.type != "object" && read.envelope.type != "OBJECT") {
        why = "not an object message";
        return false;
    }
    // readEnvelope has already checked that message is an object, so find is used on an object
    // here.
    auto payload = message.find("message");
    if (payload == message.end()) {
        why = "missing \"message\"";
        return false;
    }
    if (!readObjectPayload(*payload, read.object, why)) return false;
    out = std::move(read);
    return true;
}

}  // namespace orvane

/*
 * Builds the text of every outgoing message. Each to*Json method assembles a payload as a JSON
 * tree, and envelopeAt wraps it with the sender identity, channel id, operation time and editor
 * before serializing it with compactText. The channel and node id are shared under joinMutex_, so
 * setJoinInfo may run while messages are being written. The operation time comes from clock_ for
 * each identity unless a TimeFor callback supplies a stored stamp. Nested objects are written as
 * strings of compact text, which is the form ObjectMessageReader expects.
 */
#include "messages/OrvaneMessageWriter.h"

#include "foundation/Base64.h"
#include "foundation/MessageVocabulary.h"
#include "foundation/SystemUtils.h"
#include "foundation/TextForms.h"
#include "messages/MessageText.h"

namespace orvane {

namespace {

using json = nlohmann::json;

// Flags travel as the strings "1" and "0". The reader treats only "1" as true.
const char* boolText(bool value) {
    return value ? "1" : "0";
}

json resourcePayload(const char* kind) {
    json payload = json::object();
    payload["resourceType"] = kind;
    return payload;
}

}  // namespace

// The shared resources (active, vision, stamps) are all sent under this fixed user rather than
// under a participant.
UserID adminUser() {
    return UserID{"admin", "admin"};
}

std::string capabilityMessageId(const UserID& user) {
    return fromUserID(user) + "-capability";
}

std::string laserMessageId(const UserID& user) {
    return fromUserID(user) + "-laserPointer";
}

std::string cursorMessageId(const UserID& user) {
    return fromUserID(user) + "-cursor";
}

// Example: file "f1" and page "p2" give "pageVision-f1-p2".
std::string pageVisionMessageId(const std::string& fileId, const std::string& pageId) {
    return "pageVision-" + fileId + "-" + pageId;
}

OrvaneMessageWriter::OrvaneMessageWriter() = default;

OrvaneMessageWriter::OrvaneMessageWriter(OrvaneOperationClock::WallMs wall, OrvaneOperationClock::SteadyNs steady)
    : clock_(std::move(wall), std::move(steady)) {}

void OrvaneMessageWriter::setJoinInfo(const std::string& channelId, const std::string& nid) {
    std::lock_guard<std::mutex> lock(joinMutex_);
    channelId_ = channelId;
    nid_ = nid;
}

std::string OrvaneMessageWriter::nid() const {
    std::lock_guard<std::mutex> lock(joinMutex_);
    return nid_;
}

// The clock is consulted only when no callback is given. A callback's stamp is used exactly as
// returned, so a re-send does not take a new time.
OrvaneMessageWriter::Stamp OrvaneMessageWriter::timeOf(const OvShapeID& identity, const TimeFor& timeFor) {
    return timeFor ? timeFor(identity) : Stamp{clock_.stamp(identity), {}};
}

std::string OrvaneMessageWriter::envelope(const OvShapeID& identity, const char* type, bool autoDelete, json payload) {
    return envelopeAt(identity, type, autoDelete, std::move(payload), clock_.stamp(identity));
}

// The channel id and node id are copied under the lock and the tree is built outside it. This
// keeps the lock held only for the copy.
std::string OrvaneMessageWriter::envelopeAt(const OvShapeID& identity, const char* type, bool autoDelete,
                                            json payload, uint64_t operationTime, const std::string& editor) {
    std::string channelId;
    std::string nid = editor;
    {
        std::lock_guard<std::mutex> lock(joinMutex_);
        channelId = channelId_;
        // An empty editor, the default, means this node's id from setJoinInfo, which is "0" until
        // set.
        if (nid.empty()) nid = nid_;
    }
    json msg = json::object();
    msg["updateTime"] = -1;
    // The reader turns this -1 into the largest unsigned version.
    msg["version"] = -1;
    json user = json::object();
    user["userId"] = identity.user.userId;
    user["appId"] = identity.user.appId;
    json msgId = json::object();
    msgId["userDTO"] = std::move(user);
    msgId["messageId"] = identity.id;
    msgId["channelId"] = std::move(channelId);
    msg["zorviMessageIdDTO"] = std::move(msgId);
    msg["type"] = type;
    msg["messageSettingsDTO"] = json{{"autoDelete", autoDelete}};
    msg["operationTime"] = operationTime;
    msg["editor"] = std::move(nid);
    msg["message"] = std::move(payload);
    return compactText(msg);
}

json OrvaneMessageWriter::drawPayload(const OvShapeObjInfo& info, bool end, const std::string* ownerName) {
    return buildDrawPayload(info, end, ownerName, true);
}

// When withPoints is false, "data" is written as an empty string so that toDrawJson can fill it in
// later. "vanish" and "end" are written only for vanishing pens, so every other shape reads back
// as final.
json OrvaneMessageWriter::buildDrawPayload(const OvShapeObjInfo& info, bool end, const std::string* ownerName,
                                           bool withPoints) {
    json payload = json::object();
    const uint16_t flags = info.flags;
    payload["shape"] = fromShapeType(info.type);
    if (info.type == kOvDrawVanishingPen) {
        payload["vanish"] = "1";
        payload["end"] = boolText(end);
    }
    if (info.type == kOvDrawHighlighter) {
        payload["highlighter"] = "1";
    }
    if (ownerName != nullptr) {
        payload["name"] = *ownerName;
    }
    payload["pageId"] = info.pageId;
    if (flags & kOvInfoOrder) {
        payload["order"] = fromOrderType(info.order);
        payload["orderTime"] = info.orderTime;
    }
    if (flags & kOvInfoPoints) {
        payload["data"] = withPoints ? floatArrayText(info.points) : std::string();
    }
    // One type-specific part: the image of pictures and stamps, the text of text shapes, the URL of
    // media, the style of everything else.
    switch (info.type) {
        case kOvDrawImage:
        case kOvDrawStamp:
            if (flags & kOvInfoImage) {
                json image = json::object();
                image["url"] = info.imageInfo.url;
                image["width"] = info.imageInfo.width;
                image["height"] = info.imageInfo.height;
                // Host and backHost go out only as a pair; if either is empty, both are left out.
                if (!info.imageInfo.host.empty() && !info.imageInfo.backHost.empty()) {
                    image["host"] = info.imageInfo.host;
                    image["backHost"] = info.imageInfo.backHost;
                }
                payload["image"] = compactText(image);
            }
            break;
        case kOvDrawText:
            if (flags & kOvInfoText) {
                payload["text"] = info.textInfo.text;
                json font = json::object();
                font["format"] = fromFontStyle(info.textInfo.format.style);
                font["color"] = fromColor(info.textInfo.format.color);
                font["size"] = info.textInfo.format.size;
                font["data"] = info.textInfo.glyphs;
                payload["font"] = compactText(font);
            }
            break;
        case kOvDrawVideo:
        case kOvDrawAudio:
            if (flags & kOvInfoMediaInfo) {
                // Only the URL is written. Play state is not part of this payload.
                payload[info.type == kOvDrawVideo ? "video" : "audio"] = compactText(json{{"url", info.mediaInfo.url}});
            }
            break;
        default:
            if (flags & kOvInfoStyle) {
                json style = json::object();
                style["filltype"] = fromFillType(info.style.fillType);
                style["fillcolor"] = fromColor(info.style.fillColor);
                style["linecolor"] = fromColor(info.style.lineColor);
                style["linewidth"] = info.style.lineWidth;
                payload["style"] = compactText(style);
            }
            break;
    }
    if (flags & kOvInfoRegion) {
        payload["rgn"] = floatArrayText({info.rgn.left, info.rgn.top, info.rgn.right, info.rgn.bottom});
    }
    if (flags & kOvInfoVisible) {
        payload["visible"] = boolText(info.visible);
    }
    if (flags & kOvInfoFmtVersion) {
        payload["fmtVer"] = std::to_string(static_cast<uint32_t>(info.fmtVersion));
    }
    if (flags & kOvInfoClip) {
        json clip = json::object();
        clip["data"] = floatArrayText(info.clipData);
        clip["segments"] = sizeArrayText(info.clipSegments);
        payload["clipped"] = compactText(clip);
    }
    return payload;
}

// The sender identity is info.user with id.id, so id.user is not used. The stamp is taken once, so
// every path below carries the same time and editor.
std::string OrvaneMessageWriter::toDrawJson(const OvShapeID& id, const OvShapeObjInfo& info, bool end,
                                            const std::string* ownerName, const TimeFor& timeFor) {
    const OvShapeID identity{info.user, id.id};
    const Stamp stamp = timeOf(identity, timeFor);
    // A record without points goes through the plain tree path, because there is nothing to
    // splice.
    if (!(info.flags & kOvInfoPoints) || info.points.empty()) {
        return envelopeAt(identity, "object", false, drawPayload(info, end, ownerName), stamp.time, stamp.editor);
    }
    // The point text is most of a stroke message and holds only digits, signs, points, 'e' and
    // blanks, which need no escaping. It is left empty in the tree and written straight into the
    // finished text. Every quote inside a string value is escaped, so the unescaped pair
    // "data":"" can only be the payload's own key.
    std::string text =
        envelopeAt(identity, "object", false, buildDrawPayload(info, end, ownerName, false), stamp.time, stamp.editor);
    static constexpr char kEmptyData[] = "\"data\":\"\"";
    const size_t at = text.find(kEmptyData);
    // If the placeholder is not found, the points are written through the tree instead, so the
    // message still goes out whole.
    if (at == std::string::npos) {
        return envelopeAt(identity, "object", false, drawPayload(info, end, ownerName), stamp.time, stamp.editor);
    }
    // sizeof(kEmptyData) is 10 (nine characters plus the terminator), so valueAt is at + 8. That
    // is the position of the closing quote, and the points text is inserted just before it.
    const size_t valueAt = at + sizeof(kEmptyData) - 2;  // between the two quotes of the value
    std::string out;
    // The reservation assumes about ten bytes per value; a larger text only grows the string.
    out.reserve(text.size() + info.points.size() * 10);
    out.append(text, 0, valueAt);
    appendFloatArray(out, info.points);
    out.append(text, valueAt, std::string::npos);
    return out;
}

// Sent under the user's own capability id, stamped by the clock as a new edit.
std::string OrvaneMessageWriter::toCapabilityJson(const UserID& user) {
    json payload = resourcePayload("capability");
    payload["pathFmtVer"] = "1";
    return envelope(OvShapeID{user, capabilityMessageId(user)}, "resource", false, std::move(payload));
}

// The identity is the creator with the fileId. The type codes follow the struct's fields: 5 is
// written as "externalDoc", 3 as "pdf" with its URL, download, page and scroll fields, and any
// other value as "normal".
std::string OrvaneMessageWriter::toDocJson(const OvDocResource& doc, const TimeFor& timeFor) {
    json payload = resourcePayload("doc");
    payload["name"] = doc.name;
    if (!doc.fileKey.empty()) {
        payload["fileKey"] = doc.fileKey;
    }
    payload["creator"] = fromUserID(doc.creator);
    payload["pagelist"] = fromStringArray(doc.pageIds);
    payload["curpage"] = doc.curPage;
    payload["maxSeq"] = std::to_string(doc.maxSeq);
    // External documents always carry a view size; other types carry it only when writeViewSize is
    // set.
    if (doc.writeViewSize || doc.fileType == 5) {
        payload["width"] = fixedText(doc.viewSize.width);
        payload["height"] = fixedText(doc.viewSize.height);
    }
    payload["docType"] = doc.fileType == 5 ? "externalDoc" : doc.fileType == 3 ? "pdf" : "normal";
    if (doc.fileType == 3) {
        payload["url"] = doc.url;
        payload["download"] = doc.download;
        payload["pageNum"] = std::to_string(doc.pageNum);
        payload["y"] = fixedText(doc.scrollY);
    }
    if (doc.hasCrop) {
        json crop = json::object();
        crop["x"] = doc.cropOrigin.x;
        crop["y"] = doc.cropOrigin.y;
        crop["width"] = doc.cropSize.width;
        crop["height"] = doc.cropSize.height;
        payload["crop"] = compactText(crop);
    }
    const OvShapeID identity{doc.creator, doc.fileId};
    const Stamp stamp = timeOf(identity, timeFor);
    return envelopeAt(identity, "resource", false, std::move(payload), stamp.time, stamp.editor);
}

// The active document is an admin-owned resource under the given message id. Its payload holds
// only the current file id.
std::string OrvaneMessageWriter::toActiveJson(const std::string& messageId, const std::string& currentFileId,
                                              const TimeFor& timeFor) {
    json payload = resourcePayload("active");
    payload["active"] = currentFileId;
    const OvShapeID identity{adminUser(), messageId};
    const Stamp stamp = timeOf(identity, timeFor);
    return envelopeAt(identity, "resource", false, std::move(payload), stamp.time, stamp.editor);
}

std::string OrvaneMessageWriter::toVisionJson(const std::string& messageId, float minx, float miny, float width,
                                              float height, const TimeFor& timeFor) {
    // Only the exact id "vision" is written as the shared view; every other id is a "pageVision".
    json payload = resourcePayload(messageId == "vision" ? "vision" : "pageVision");
    payload["minx"] = fixedText(minx);
    payload["miny"] = fixedText(miny);
    payload["width"] = fixedText(width);
    payload["height"] = fixedText(height);
    const OvShapeID identity{adminUser(), messageId};
    const Stamp stamp = timeOf(identity, timeFor);
    return envelopeAt(identity, "resource", false, std::move(payload), stamp.time, stamp.editor);
}

// Laser positions are sent with autoDelete true and always stamped by the clock, because this
// method takes no TimeFor.
std::string OrvaneMessageWriter::toLaserJson(const UserID& user, OvPoint boardPoint) {
    json payload = resourcePayload("laserPointer");
    payload["x"] = fixedText(boardPoint.x);
    payload["y"] = fixedText(boardPoint.y);
    return envelope(OvShapeID{user, laserMessageId(user)}, "resource", true, std::move(payload));
}

// The image bytes are sent as base64. The stamp is an admin resource whose message id is "stamp-"
// followed by stampId.
std::string OrvaneMessageWriter::toStampJson(const std::string& stampId, const std::string& imageBytes, bool resizable,
                                             const std::string& url) {
    json payload = resourcePayload("stamp");
    std::string data;
    base64Encode(reinterpret_cast<const unsigned char*>(imageBytes.data()), imageBytes.size(), data);
    payload["data"] = std::move(data);
    if (!url.empty() && !isLocalUrl(url)) {
        payload["url"] = url;
    }
    payload["resizable"] = boolText(resizable);
    return envelope(OvShapeID{adminUser(), "stamp-" + stampId}, "resource", false, std::move(payload));
}

// The color is sent as the decimal text of its packed value. Like the laser, the cursor is sent
// with autoDelete true under the user's own cursor id.
std::string OrvaneMessageWriter::toCursorJson(const UserID& user, const std::string& name, OvPoint boardPoint,
                                              OvColor color, OrvaneCursorType type, OrvaneAlign align) {
    json payload = resourcePayload("cursor");
    payload["name"] = name;
    payload["x"] = fixedText(boardPoint.x);
    payload["y"] = fixedText(boardPoint.y);
    payload["color"] = std::to_string(fromColor(color));
    payload["type"] = fromCursorType(type);
    payload["align"] = fromAlign(align);
    return envelope(OvShapeID{user, cursorMessageId(user)}, "resource", true, std::move(payload));
}

}  // namespace orvane

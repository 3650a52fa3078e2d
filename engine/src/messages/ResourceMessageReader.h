// Reader of received resource payloads (capability, doc, active, vision, pageVision, laserPointer,
// stamp, cursor) and of clear messages. Like the object reader, every field a kind needs is read
// and checked before anything is produced: a payload is either read whole or refused whole, and
// nothing throws out of here. Refusal reasons name the offending key only, never its content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "drawing/OvGeometry.h"
#include "drawing/OvShapeID.h"
#include "foundation/OvColor.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"

namespace orvane {

// Pages one received document may list; more than any whiteboard holds.
inline constexpr size_t kMaxDocPages = 10000;
// Page number of a received PDF document: it becomes the document's page count, which sizes the
// work of a save. More than any PDF document holds.
inline constexpr uint32_t kMaxPdfPages = 100000;
// Entries of one clear message.
inline constexpr size_t kMaxClearedIds = 100000;
// Decoded bytes of one stamp picture.
inline constexpr size_t kMaxStampBytes = 12u << 20;

// "resourceType" of a payload (which must be an object).
bool readResourceKind(const nlohmann::json& payload, std::string& kind, std::string& why);

// "doc": one document. Document types: 0 normal, 2 video, 3 PDF, 5 external.
struct OvDocPayload {
    std::string name;       // the message id when absent
    std::string fileKey;
    bool hasCreator = false;
    UserID creator;
    std::vector<std::string> pageIds;
    std::string curPage;
    uint32_t maxSeq = 0;
    uint32_t docType = 0;
    bool hasSize = false;   // "width" and "height" both present
    float width = 0;
    float height = 0;
    std::string url;        // PDF only
    std::string download;   // PDF only; the url when absent
    uint32_t pageNum = 0;   // PDF only
    float scrollY = 0;      // PDF only
    bool hasCrop = false;
    OvPoint cropOrigin;
    OvSize cropSize;
};
bool readDocPayload(const std::string& messageId, const nlohmann::json& payload, OvDocPayload& out,
                    std::string& why);

// "active": the id of the active document.
bool readActivePayload(const nlohmann::json& payload, std::string& fileId, std::string& why);

// "vision" and "pageVision": a visible board area.
struct OvVisionPayload {
    float minx = 0;
    float miny = 0;
    float width = 0;
    float height = 0;
};
bool readVisionPayload(const nlohmann::json& payload, OvVisionPayload& out, std::string& why);

// "capability": the sender's point format, 0 when absent; formats beyond the known ones are refused.
bool readCapabilityPayload(const nlohmann::json& payload, uint32_t& format, std::string& why);

// "laserPointer": a board point.
bool readLaserPayload(const nlohmann::json& payload, OvPoint& out, std::string& why);

// "stamp": the stamp id is the message id after "stamp-", which must not be empty.
struct OvStampPayload {
    std::string stampId;
    bool resizable = false;
    bool hasData = false;
    std::vector<unsigned char> data;  // the picture's file bytes
    bool hasUrl = false;
    std::string url;
};
bool readStampPayload(const std::string& messageId, const nlohmann::json& payload, OvStampPayload& out,
                      std::string& why);

// "cursor": a board point with its look.
struct OvCursorPayload {
    bool hasName = false;
    std::string name;
    OvPoint point;
    OvColor color;
    OrvaneCursorType type = kOrvaneCursorNone;
    OrvaneAlign align = kOrvaneAlignLeft;
};
bool readCursorPayload(const nlohmann::json& payload, OvCursorPayload& out, std::string& why);
// Only the optional "name" of a cursor payload (what is kept while remote cursors are hidden).
bool readCursorName(const nlohmann::json& payload, bool& hasName, std::string& name, std::string& why);

// The participant named by a per-participant resource id "<user text><suffix>": the text before the
// suffix when the id ends with it, else the whole id.
UserID userOfResourceId(const std::string& messageId, const std::string& suffix);
bool endsWith(const std::string& text, const std::string& suffix);

// A clear message ("type" "clear"): keys at the top level of the message.
struct OvClearMessage {
    std::string clearType;
    std::string clearSubType;
    std::string messageType;
    UserID op;
    std::vector<std::string> ids;  // compact texts naming one message identity each
};
bool readClearMessage(const nlohmann::json& message, OvClearMessage& out, std::string& why);

// One "clearedMessageIds" entry: {"userDTO": {"userId", "appId"}, "messageId"}.
bool readClearedId(const std::string& entry, OvShapeID& out, std::string& why);

}  // namespace orvane

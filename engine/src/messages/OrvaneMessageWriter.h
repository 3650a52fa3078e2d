// Writers of every message this participant sends: the envelope shared by all of them, the object
// (shape) message and the resource messages. They take plain values; the controller supplies its
// documents, view and identities.
//
// Envelope: {"editor", "message", "messageSettingsDTO": {"autoDelete"}, "operationTime", "type",
// "updateTime": -1, "version": -1, "zorviMessageIdDTO": {"channelId", "messageId", "userDTO":
// {"appId", "userId"}}}; compact, keys in ascending byte order at every level, UTF-8 unescaped.
// Objects nested in a payload travel as strings holding their compact text.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "drawing/OvGeometry.h"
#include "drawing/OvShapeID.h"
#include "drawing/OvShapeObjInfo.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"
#include "messages/OrvaneOperationClock.h"

namespace orvane {

// The whiteboard itself: owner of the shared resources (active document, views, stamps).
UserID adminUser();

// Message ids of the per-participant resources.
std::string capabilityMessageId(const UserID& user);  // "<user text>-capability"
std::string laserMessageId(const UserID& user);       // "<user text>-laserPointer"
std::string cursorMessageId(const UserID& user);      // "<user text>-cursor"
std::string pageVisionMessageId(const std::string& fileId, const std::string& pageId);

// One document as its "doc" resource describes it.
struct OvDocResource {
    std::string fileId;
    std::string name;
    std::string fileKey;  // left out when empty
    UserID creator;
    std::vector<std::string> pageIds;
    std::string curPage;
    uint32_t maxSeq = 1;        // number of the document's next new page
    uint32_t fileType = 0;      // 3 PDF document, 5 external document, others are written "normal"
    bool writeViewSize = false; // the controller's ratio mode is 1 or 2
    OvSize viewSize;
    std::string url;            // PDF only
    std::string download;       // PDF only
    uint32_t pageNum = 1;       // PDF only: current page number
    float scrollY = 0;          // PDF only: vertical scroll position
    bool hasCrop = false;
    OvPoint cropOrigin;
    OvSize cropSize;
};

class OrvaneMessageWriter {
public:
    OrvaneMessageWriter();
    OrvaneMessageWriter(OrvaneOperationClock::WallMs wall, OrvaneOperationClock::SteadyNs steady);

    // Channel id and node id ("editor") of every message; "" and "0" until set.
    void setJoinInfo(const std::string& channelId, const std::string& nid);
    std::string nid() const;
    OrvaneOperationClock& clock() { return clock_; }

    // The operation time and editor a message of an identity carries. Without one, the writer
    // stamps the message as an edit (the clock's next time for the identity, this node as
    // editor); a re-send of state already held passes the time and editor that state has, so
    // every receiver orders it exactly as the edit that made it. An empty editor is this node.
    struct Stamp {
        uint64_t time = 0;
        std::string editor;
    };
    using TimeFor = std::function<Stamp(const OvShapeID&)>;

    // The finished envelope around a payload. The operation time is stamped for the identity.
    std::string envelope(const OvShapeID& identity, const char* type, bool autoDelete, nlohmann::json payload);
    // The same with the given operation time and editor (empty: this node).
    std::string envelopeAt(const OvShapeID& identity, const char* type, bool autoDelete, nlohmann::json payload,
                           uint64_t operationTime, const std::string& editor = {});

    // Object message of one shape: message id = id.id, "userDTO" = info.user. ownerName null leaves
    // the "name" key out.
    std::string toDrawJson(const OvShapeID& id, const OvShapeObjInfo& info, bool end, const std::string* ownerName,
                           const TimeFor& timeFor = {});
    static nlohmann::json drawPayload(const OvShapeObjInfo& info, bool end, const std::string* ownerName);

    std::string toCapabilityJson(const UserID& user);
    std::string toDocJson(const OvDocResource& doc, const TimeFor& timeFor = {});
    std::string toActiveJson(const std::string& messageId, const std::string& currentFileId,
                             const TimeFor& timeFor = {});
    // "vision" for the shared view; any other id (the page form) is a "pageVision".
    std::string toVisionJson(const std::string& messageId, float minx, float miny, float width, float height,
                             const TimeFor& timeFor = {});
    std::string toLaserJson(const UserID& user, OvPoint boardPoint);
    // imageBytes: the stamp image file's content, sent as base64. The URL is sent only when it is
    // a remote one.
    std::string toStampJson(const std::string& stampId, const std::string& imageBytes, bool resizable,
                            const std::string& url);
    std::string toCursorJson(const UserID& user, const std::string& name, OvPoint boardPoint, OvColor color,
                             OrvaneCursorType type, OrvaneAlign align);

private:
    Stamp timeOf(const OvShapeID& identity, const TimeFor& timeFor);
    static nlohmann::json buildDrawPayload(const OvShapeObjInfo& info, bool end, const std::string* ownerName,
                                           bool withPoints);

    OrvaneOperationClock clock_;
    mutable std::mutex joinMutex_;
    std::string channelId_;
    std::string nid_ = "0";
};

}  // namespace orvane

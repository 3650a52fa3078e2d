// Reader of received messages: the envelope shared by every kind and the payload of object (shape)
// messages. Every received text is outside input. Each field is read and checked before anything
// is produced, so a message is either read whole or refused whole; nothing throws out of here.
// Refusal reasons name the offending key only, never its content.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "drawing/OvShapeID.h"
#include "drawing/OvShapeObjInfo.h"

namespace orvane {

// What the envelope says about a message. The identity is read only when present; the order in
// which the receiver applies its drop rules decides what a missing one means.
struct OvMsgEnvelope {
    std::string type;            // "object", "resource", "clear", "snapshot" (or upper case)
    bool hasEditor = false;
    std::string editor;
    bool hasMessageId = false;   // "zorviMessageIdDTO" present
    bool hasUser = false;        // "userDTO" present inside it
    OvShapeID identity;          // (userId, appId) and messageId
    uint64_t operationTime = 0;  // 0 when absent
    uint64_t version = 0;        // 0 when absent; -1 reads as 2^64 - 1
};

enum class OvEnvelopeResult {
    kOk,
    kNoMessageId,  // no "zorviMessageIdDTO"
    kNoUserId,     // no "userDTO" in it
    kMalformed,    // a key of the wrong type, an absurd number, an over-long string
};

OvEnvelopeResult readEnvelope(const nlohmann::json& message, OvMsgEnvelope& out, std::string& why);

// An object message's payload as a shape record.
struct OvObjectPayload {
    std::string pageId;
    bool hasName = false;
    std::string name;   // display name of the sending user
    bool end = true;    // absent "end" counts as final
    OvShapeObjInfo info;  // info.user keeps its default; the sender is the envelope's user
};

bool readObjectPayload(const nlohmann::json& payload, OvObjectPayload& out, std::string& why);

// A whole object message text: parse (size and depth limits), envelope with identity, "type"
// "object"/"OBJECT" and the payload.
struct OvObjectMessage {
    OvMsgEnvelope envelope;
    OvObjectPayload object;
};
bool readObjectMessage(const std::string& text, OvObjectMessage& out, std::string& why);

}  // namespace orvane

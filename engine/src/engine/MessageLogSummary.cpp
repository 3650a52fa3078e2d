/*
 * Builds the log line for a message text by parsing it with the bounded message reader and reading
 * only its envelope; kind and id stay "?" when the parse fails, the text is not an object or the
 * envelope lacks them.
 */
#include "engine/MessageLogSummary.h"

#include <nlohmann/json.hpp>

#include "foundation/UserID.h"
#include "messages/MessageText.h"
#include "messages/ObjectMessageReader.h"

std::string messageLogSummary(const std::string& text) {
    std::string kind = "?";
    std::string id = "?";
    nlohmann::json envelope;
    // The controller's bounded reader: the same limits as for a received message.
    if (orvane::parseMessageText(text, envelope) == orvane::OvParseResult::kOk && envelope.is_object()) {
        orvane::OvMsgEnvelope read;
        std::string why;
        orvane::readEnvelope(envelope, read, why);
        if (!read.type.empty()) kind = read.type;
        // The id joins userLogRef of the sender and the message id with '/', and the length is the
        // raw text's byte count.
        if (read.hasMessageId) id = orvane::userLogRef(read.identity.user) + "/" + read.identity.id;
    }
    return "kind=" + kind + ",id=" + id + ",length=" + std::to_string(text.size());
}

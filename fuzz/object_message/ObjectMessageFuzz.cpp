// Received object messages go through the checked reader. Nothing may crash or throw, and a
// message that is read must be written and read back to the same record kind and identity.
#include "messages/MessageText.h"
#include "messages/ObjectMessageReader.h"
#include "messages/OrvaneMessageWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    nlohmann::json parsed;
    if (orvane::parseMessageText(text, parsed) == orvane::OvParseResult::kOk) {
        orvane::OvMsgEnvelope envelope;
        std::string why;
        orvane::readEnvelope(parsed, envelope, why);
    }

    orvane::OvObjectMessage read;
    std::string why;
    if (!orvane::readObjectMessage(text, read, why)) {
        return 0;
    }
    static orvane::OrvaneMessageWriter writer([] { return int64_t{1700000000000}; }, [] { return int64_t{0}; });
    OvShapeObjInfo info = read.object.info;
    info.user = read.envelope.identity.user;
    const std::string rewritten = writer.toDrawJson(read.envelope.identity, info, read.object.end,
                                                    read.object.hasName ? &read.object.name : nullptr);
    orvane::OvObjectMessage again;
    if (!orvane::readObjectMessage(rewritten, again, why) || again.object.info.type != read.object.info.type ||
        again.envelope.identity.id != read.envelope.identity.id ||
        again.object.info.points.size() != read.object.info.points.size()) {
        std::abort();
    }
    return 0;
}

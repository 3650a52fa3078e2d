// Text from peers goes through the foundation's readers: UTF-8 decoding, base64, user ids, array
// texts and message words. None may crash, and each decoded form must survive a round trip.
#include "foundation/Base64.h"
#include "foundation/MessageVocabulary.h"
#include "foundation/TextForms.h"
#include "foundation/UserID.h"
#include "foundation/WideString.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Decoding yields only encodable characters, so encoding and decoding again changes nothing.
    const std::wstring wide = orvane::s2ws(text);
    if (orvane::s2ws(orvane::ws2s(wide)) != wide) {
        std::abort();
    }

    std::vector<unsigned char> bytes;
    const size_t decoded = orvane::base64Decode(text, text.size(), bytes);
    if (decoded != bytes.size() || decoded > text.size()) {
        std::abort();
    }
    std::string encoded;
    orvane::base64Encode(bytes.data(), bytes.size(), encoded);
    std::vector<unsigned char> again;
    orvane::base64Decode(encoded, encoded.size(), again);
    if (again != bytes) {
        std::abort();
    }

    // The parts read from a text never hold the separator, so they are written and read back intact.
    const orvane::UserID user = orvane::toUserID(text);
    if (orvane::toUserID(orvane::fromUserID(user)) != user) {
        std::abort();
    }

    orvane::toFloatArray(text);
    orvane::toSizeTArray(text);
    orvane::toStringArray(text);
    orvane::toUInt8Array(text);
    orvane::toShapeType(text);
    orvane::toCursorType(text);
    orvane::toClearReqType(text);
    std::string rest;
    orvane::isShareAnnotationId(text, rest);
    return 0;
}

/*
 * Supplies ByteStream's one shared method, WriteAll, built only on the subclass's Write.
 */
#include "ByteStream.h"

namespace kelvo {

StreamResult ByteStream::WriteAll(const void* data, size_t length, size_t* written, int* error) {
    const char* bytes = static_cast<const char*>(data);
    StreamResult result = SR_SUCCESS;
    size_t total = 0;
    while (total < length) {
        size_t count = 0;
        result = Write(bytes + total, length - total, &count, error);
        if (result != SR_SUCCESS) {
            break;
        }
        if (count == 0) {
            result = SR_ERROR;
            break;
        }
        total += count;
    }
    // total counts the bytes already written even when the loop stops early, so the caller learns
    // how far it got.
    if (written != nullptr) {
        *written = total;
    }
    return result;
}

}  // namespace kelvo

/*
 * Sets up a FileRotatingStream from one RotationLayout. The stream opens with fileCount files and
 * firstLimit as its file limit. OnRotated then switches to laterLimit, and later steps the
 * rotation index down once.
 */
#include "SessionLogRotatingStream.h"

namespace kelvo {

SessionLogRotatingStream::SessionLogRotatingStream(const std::string& dir, const std::string& prefix,
                                                   size_t maxTotalSize)
    : SessionLogRotatingStream(dir, prefix, RotationLayout::ForBudget(maxTotalSize)) {}

SessionLogRotatingStream::SessionLogRotatingStream(const std::string& dir, size_t maxTotalSize)
    : SessionLogRotatingStream(dir, kDefaultPrefix, maxTotalSize) {}

// Both public constructors end here, so layout_ always matches the limits handed to the base.
SessionLogRotatingStream::SessionLogRotatingStream(const std::string& dir, const std::string& prefix,
                                                   const RotationLayout& layout)
    : FileRotatingStream(dir, prefix, layout.firstLimit, layout.fileCount, kWrite), layout_(layout) {}

void SessionLogRotatingStream::OnRotated() {
    ++rotationCount_;
    // fileCount is at least 3, so the first rotation never also reaches the else branch; with 3
    // files the index steps down on rotation 2.
    if (rotationCount_ == 1) {
        maxFileSize_ = layout_.laterLimit;
    } else if (rotationCount_ == layout_.fileCount - 1) {
        // The file at the highest index now holds the beginning of the log: keep it.
        --rotationIndex_;
    }
}

}  // namespace kelvo

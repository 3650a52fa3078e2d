// The rotating stream of the SDK's log files, laid out from one total budget (RotationLayout):
// the first file takes half the budget and, once the files have gone round, stays at the highest
// index for good; the later files cycle through the indexes below it. The files together never
// hold more than the (clamped) budget.
#pragma once

#include "FileRotatingStream.h"
#include "RotationLayout.h"

namespace kelvo {

class SessionLogRotatingStream : public FileRotatingStream {
public:
    // Prefix of the files of the second constructor, the one the log manager gives as well.
    static constexpr const char* kDefaultPrefix = "kelvo";

    SessionLogRotatingStream(const std::string& dir, const std::string& prefix, size_t maxTotalSize);
    SessionLogRotatingStream(const std::string& dir, size_t maxTotalSize);

    const RotationLayout& Layout() const { return layout_; }
    size_t CurrentFileLimit() const { return maxFileSize_; }

protected:
    void OnRotated() override;

private:
    SessionLogRotatingStream(const std::string& dir, const std::string& prefix, const RotationLayout& layout);

    RotationLayout layout_;
    size_t rotationCount_ = 0;
};

}  // namespace kelvo

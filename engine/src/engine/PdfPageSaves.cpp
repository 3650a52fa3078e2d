#include "engine/PdfPageSaves.h"

std::string saveFolderOf(const std::string& pagePicturePath) {
    const size_t slash = pagePicturePath.rfind('/');
    if (slash == std::string::npos || slash == 0) return std::string();
    return pagePicturePath.substr(0, slash);
}

int PdfPageSaves::record(const std::string& fileId, uint32_t page, uint32_t total, int pageResult) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A save that the controller ended early never reports its last page: its first page starts
    // the next save of the same document afresh.
    if (page <= 1) firstFailure_.erase(fileId);
    if (pageResult != 0) firstFailure_.emplace(fileId, pageResult);  // keeps an earlier failure
    const auto found = firstFailure_.find(fileId);
    const int result = found == firstFailure_.end() ? 0 : found->second;
    if (page >= total && found != firstFailure_.end()) firstFailure_.erase(found);
    return result;
}

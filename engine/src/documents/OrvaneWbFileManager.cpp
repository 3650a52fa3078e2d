/*
 * Every document sits in a map keyed by id for lookup, next to a vector of ids in the order they
 * were added for access by index. addDocFile and clearDocFile change both together, so each id is
 * in both or in neither. Ids are checked only when a document is created. Enumeration follows the
 * map's order over a copy.
 */
#include "documents/OrvaneWbFileManager.h"

#include <algorithm>

#include "foundation/LogMessage.h"

// Drops only this manager's references; documents still held elsewhere through shared_ptr live on.
OrvaneWbFileManager::~OrvaneWbFileManager() {
    files_.clear();
    fileIds_.clear();
}

bool OrvaneWbFileManager::isValidFileId(const std::string& fileId) {
    // ".." is refused anywhere in the id, even inside a name such as "a..b".
    if (fileId.empty() || fileId.find("..") != std::string::npos) return false;
    return std::none_of(fileId.begin(), fileId.end(), [](char ch) {
        // The cast keeps bytes from 0x80 up from turning negative and passing the control-byte
        // test, so UTF-8 names are accepted.
        const unsigned char c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7f || c == '/' || c == '\\';
    });
}

void OrvaneWbFileManager::setWhiteboardId(const std::string& id) { whiteboardId_ = id; }

std::shared_ptr<OrvaneWbFile> OrvaneWbFileManager::addDocFile(const std::string& fileId, const std::string& name,
                                                              const std::string& fileKey, orvane::UserID creator) {
    if (!isValidFileId(fileId)) {
        ORVANE_LOG_THIS(LS_ERROR) << "OrvaneWbFileManager::addDocFile invalid file id";
        return nullptr;
    }
    auto it = files_.find(fileId);
    // A repeated id gives back the existing document unchanged; the name, key and creator passed
    // in are ignored.
    if (it != files_.end()) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneWbFileManager::addDocFile already add doc file " << fileId;
        return it->second;
    }
    auto file = std::make_shared<OrvaneWbFile>(fileId, name, fileKey, std::move(creator));
    files_.emplace(fileId, file);
    fileIds_.push_back(fileId);
    ORVANE_LOG_THIS(LS_INFO) << "OrvaneWbFileManager::addDocFile " << fileId;
    return file;
}

int OrvaneWbFileManager::clearDocFile(const std::string& fileId) {
    auto it = files_.find(fileId);
    if (it == files_.end()) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneWbFileManager::clearDocFile not find doc file " << fileId;
        return -4;
    }
    files_.erase(it);
    auto pos = std::find(fileIds_.begin(), fileIds_.end(), fileId);
    if (pos != fileIds_.end()) fileIds_.erase(pos);
    ORVANE_LOG_THIS(LS_INFO) << "OrvaneWbFileManager::clearDocFile " << fileId;
    return 0;
}

std::shared_ptr<OrvaneWbFile> OrvaneWbFileManager::getDocFileInfo(const std::string& fileId) const {
    auto it = files_.find(fileId);
    if (it == files_.end()) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneWbFileManager::getDocFileInfo not find doc file " << fileId;
        return nullptr;
    }
    return it->second;
}

void OrvaneWbFileManager::enumDocFile(const EnumFn& fn, void* data) const {
    if (!fn) return;
    // A step may add or remove documents; walk a snapshot of the map.
    const auto snapshot = files_;
    for (const auto& [id, file] : snapshot) {
        // The copy holds shared_ptrs, so a document that a step removes stays alive until the walk
        // ends. Null entries are skipped.
        if (file) fn(data, id, file);
    }
}

uint32_t OrvaneWbFileManager::getFileCount() const { return static_cast<uint32_t>(fileIds_.size()); }

std::string OrvaneWbFileManager::getFileId(uint32_t index) const {
    // Out of range gives an empty string.
    return index < fileIds_.size() ? fileIds_[index] : std::string();
}

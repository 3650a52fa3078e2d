// Every document of one whiteboard by file id. No lock: the controller uses it under its document
// mutex. Document ids end up in file names (saved pages, snapshots), so ids that could leave a
// directory or carry control bytes are refused where a document is created.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/OrvaneWbFile.h"

class OrvaneWbFileManager {
public:
    using EnumFn = std::function<void(void*, const std::string&, std::shared_ptr<OrvaneWbFile>)>;

    OrvaneWbFileManager() = default;
    ~OrvaneWbFileManager();

    // True for an id that is safe as a part of a file name: not empty, no '/', '\\', NUL, control
    // characters or "..".
    static bool isValidFileId(const std::string& fileId);

    void setWhiteboardId(const std::string& id);
    const std::string& getWhiteboardId() const { return whiteboardId_; }
    // A new document (or the existing one of that id); null when the id is refused.
    std::shared_ptr<OrvaneWbFile> addDocFile(const std::string& fileId, const std::string& name,
                                             const std::string& fileKey, orvane::UserID creator);
    // 0 when removed, -4 for an unknown id.
    int clearDocFile(const std::string& fileId);
    std::shared_ptr<OrvaneWbFile> getDocFileInfo(const std::string& fileId) const;
    // Visits the documents in ascending byte order of their ids.
    void enumDocFile(const EnumFn& fn, void* data) const;
    uint32_t getFileCount() const;
    // The id at a position of the insertion order, "" beyond it.
    std::string getFileId(uint32_t index) const;

private:
    std::string whiteboardId_;
    std::map<std::string, std::shared_ptr<OrvaneWbFile>> files_;
    std::vector<std::string> fileIds_;
};

// File operations of the log files. "File" means a regular file or a symbolic link: a link is
// deleted or moved itself, never what it points to.
#pragma once

#include "FilePathParts.h"

#include <cstddef>

namespace kelvo {

class FileSystemOps {
public:
    // Created on first use and never freed.
    static FileSystemOps* Instance();

    virtual ~FileSystemOps() = default;
    virtual bool DeleteFile(const FilePathParts& path);
    virtual bool MoveFile(const FilePathParts& from, const FilePathParts& to);
    virtual bool IsFolder(const FilePathParts& path);
    virtual bool IsFile(const FilePathParts& path);
    virtual bool GetFileSize(const FilePathParts& path, size_t* size);
};

}  // namespace kelvo

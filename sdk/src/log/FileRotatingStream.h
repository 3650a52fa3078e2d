// Writes into a fixed set of files "<prefix>_<i>.log" in one directory. Index 0 is the file being
// written; when it reaches its limit the files move one index up (the one at the rotation index
// is deleted first) and a new index 0 is started. A write stops at the limit, so a line can be
// split across two files at the exact byte limit; the caller's WriteAll writes the rest.
//
// Opening deletes the files of an earlier run: only entries named exactly
// "<prefix>_<digits>.log" that are regular files or symbolic links (a link is removed itself).
// Errors go to standard error only. Used by one thread at a time.
#pragma once

#include "ByteStream.h"
#include "StdioFileStream.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvo {

class FileRotatingStream : public ByteStream {
public:
    enum Mode : int {
        kRead = 0,
        kWrite = 1,
    };

    FileRotatingStream(const std::string& dir, const std::string& prefix, size_t maxFileSize, size_t numFiles,
                       Mode mode);
    ~FileRotatingStream() override;

    bool Open();
    void DisableBuffering();

    StreamState State() const override;
    StreamResult Read(void* buffer, size_t length, size_t* read, int* error) override;
    StreamResult Write(const void* data, size_t length, size_t* written, int* error) override;
    void Close() override;
    bool Flush() override;

    // Full path of the file at an index (0 the newest).
    const std::string& FileName(size_t index) const { return fileNames_[index]; }
    size_t FileCount() const { return fileNames_.size(); }

    // True for "<prefix>_<one or more digits>.log" and nothing else.
    static bool IsRotationFileName(const std::string& prefix, const std::string& name);

protected:
    // Called after every rotation.
    virtual void OnRotated() {}

    size_t maxFileSize_;
    size_t rotationIndex_;

private:
    void DeleteEarlierFiles();
    bool OpenCurrentFile();
    void CloseCurrentFile();
    void RotateFiles();

    std::string dir_;
    std::string prefix_;
    Mode mode_;
    std::unique_ptr<StdioFileStream> file_;
    std::vector<std::string> fileNames_;
    size_t currentFileIndex_ = 0;
    size_t bytesWritten_ = 0;
    bool disableBuffering_ = false;
};

}  // namespace kelvo

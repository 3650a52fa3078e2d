#include "downloads/FileWriter.h"

#include "foundation/WholeFile.h"

FileWriter& FileWriter::instance() {
    static FileWriter writer;
    return writer;
}

FileWriter::~FileWriter() { stop(); }

bool FileWriter::doWrite(const std::shared_ptr<WriteFileItem>& item) {
    // The whole file or nothing takes the path: a reader never finds a part of it there.
    const orvane::WholeFileResult result = orvane::writeWholeFile(item->path, item->data.data(), item->data.size());
    if (result == orvane::WholeFileResult::kCannotOpen) {
        ORVANE_LOG(LS_INFO) << "FileWriter::doWrite open file failed " << item->path;
        if (item->onFail) item->onFail(item->path);
        onWriteComplete(kTaskFailedRetry, "Open file failed");
        return false;
    }
    // A short write (a full disk, say) must not pass for a stored file. It is final: the item
    // has already heard of it.
    if (result == orvane::WholeFileResult::kWriteFailed) {
        ORVANE_LOG(LS_WARNING) << "FileWriter::doWrite write file failed " << item->path;
        if (item->onFail) item->onFail(item->path);
        onWriteComplete(kTaskFailedFinal, "Write file failed");
        return true;
    }
    if (item->onSuccess) item->onSuccess(item->path);
    onWriteComplete(kTaskSuccess, "Success");
    return true;
}

void FileWriter::onWriteComplete(int result, std::string msg) {
    if (result == kTaskSuccess) ORVANE_LOG(LS_INFO) << "FileWriter::onWriteComplete, success";
    finishTask(result, std::move(msg));
}

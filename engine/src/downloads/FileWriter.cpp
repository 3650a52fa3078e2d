#include "downloads/FileWriter.h"

#include <fstream>

FileWriter& FileWriter::instance() {
    static FileWriter writer;
    return writer;
}

FileWriter::~FileWriter() { stop(); }

bool FileWriter::doWrite(const std::shared_ptr<WriteFileItem>& item) {
    std::ofstream file(item->path, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        ORVANE_LOG(LS_INFO) << "FileWriter::doWrite open file failed " << item->path;
        if (item->onFail) item->onFail(item->path);
        onWriteComplete(kTaskFailedRetry, "Open file failed");
        return false;
    }
    file.write(reinterpret_cast<const char*>(item->data.data()), static_cast<std::streamsize>(item->data.size()));
    file.close();
    // A short write (a full disk, say) must not pass for a stored file. It is final: the item
    // has already heard of it.
    if (file.fail()) {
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

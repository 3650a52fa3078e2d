// The process-wide background writer of byte buffers to files, used by the resource cache.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "downloads/RequestHandler.h"
#include "downloads/WriteFileItem.h"

class FileWriter : public RequestHandler<WriteFileItem> {
public:
    static FileWriter& instance();

    FileWriter() = default;
    ~FileWriter() override;

    // Writes the item's bytes to its path (truncating); false when the file cannot be opened.
    bool doWrite(const std::shared_ptr<WriteFileItem>& item);
    void onWriteComplete(int result, std::string msg);

protected:
    bool executeTask(const std::shared_ptr<WriteFileItem>& item) override { return doWrite(item); }
    void onTaskComplete(const std::shared_ptr<WriteFileItem>&, int, const std::string&) override {}
};

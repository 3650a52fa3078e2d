// One file write for the background file writer: the bytes go to `path`, then one of the callbacks
// runs with the path on the writer's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct WriteFileItem {
    std::string path;
    std::vector<uint8_t> data;
    std::function<void(const std::string&)> onSuccess;  // called with the path; may be empty
    std::function<void(const std::string&)> onFail;     // called with the path; may be empty
};

// Base of the library's objects: a process-unique id and a key string for trace lines.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace evloop {

class EvObject {
public:
    EvObject() : objId_(++s_objIdSeed) {}
    virtual ~EvObject() = default;
    EvObject(const EvObject&) = delete;
    EvObject& operator=(const EvObject&) = delete;

    uint64_t getObjId() const { return objId_; }
    const std::string& getObjKey() const { return objKey_; }

protected:
    static std::atomic<uint64_t> s_objIdSeed;  // incremented before use, so the first id is 1

    uint64_t objId_;
    std::string objKey_;
};

}  // namespace evloop

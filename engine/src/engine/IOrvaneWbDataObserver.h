// Optional observer of the whiteboard's data stream (set with IOrvaneWbEngine::setDataObserver):
// received messages, messages sent with send type 0, recorded data blocks and the vision message.
#pragma once

#include <cstdint>

class IOrvaneWbDataObserver {
public:
    virtual ~IOrvaneWbDataObserver() = default;
    virtual void onDataMsg(const char* data, uint32_t length) = 0;
    virtual void onVisionMsg(const char* data, uint32_t length) = 0;
};

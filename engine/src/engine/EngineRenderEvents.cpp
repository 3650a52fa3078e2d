// A render's window and error events, passed to the session's sink on the render's thread.
#include "engine/COrvaneWbEngineImpl.h"

void COrvaneWbEngineImpl::onRenderWndCreated(uint32_t value) {
    if (sink_ != nullptr) sink_->onRenderWndCreated(value);
}

void COrvaneWbEngineImpl::onRenderWndDestroyed(uint32_t value) {
    if (sink_ != nullptr) sink_->onRenderWndDestroyed(value);
}

void COrvaneWbEngineImpl::onMsgWndCreated(uint32_t value) {
    if (sink_ != nullptr) sink_->onMsgWndCreated(value);
}

void COrvaneWbEngineImpl::onMsgWndDestroyed(uint32_t value) {
    if (sink_ != nullptr) sink_->onMsgWndDestroyed(value);
}

void COrvaneWbEngineImpl::onWndCreated(void* window, void* handle) {
    if (sink_ != nullptr) sink_->onWndCreated(window, handle);
}

void COrvaneWbEngineImpl::onWndDestroyed(void* window, void* handle) {
    if (sink_ != nullptr) sink_->onWndDestroyed(window, handle);
}

void COrvaneWbEngineImpl::onRenderError(int32_t type, std::string message, int code) {
    if (sink_ != nullptr) sink_->onErrorReport(type, message, code, "");
}

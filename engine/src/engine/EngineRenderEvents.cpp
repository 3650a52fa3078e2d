// A render's window and error events, passed to the session's sink on the render's thread.
#include "engine/COrvaneWbEngineImpl.h"

// The scope marks this thread as inside an engine call while the sink runs. A teardown asked for
// from that callback is then handed off to its own thread and waits for this call to return.
void COrvaneWbEngineImpl::onRenderWndCreated(uint32_t value) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onRenderWndCreated(value); });
}

void COrvaneWbEngineImpl::onRenderWndDestroyed(uint32_t value) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onRenderWndDestroyed(value); });
}

void COrvaneWbEngineImpl::onMsgWndCreated(uint32_t value) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onMsgWndCreated(value); });
}

void COrvaneWbEngineImpl::onMsgWndDestroyed(uint32_t value) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onMsgWndDestroyed(value); });
}

// Both pointers pass through as opaque values; the engine neither reads nor keeps them.
void COrvaneWbEngineImpl::onWndCreated(void* window, void* handle) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onWndCreated(window, handle); });
}

void COrvaneWbEngineImpl::onWndDestroyed(void* window, void* handle) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onWndDestroyed(window, handle); });
}

void COrvaneWbEngineImpl::onRenderError(int32_t type, std::string message, int code) {
    const EngineCalls::Scope inCall(calls_);
    // The sink gets the render's type, message and code, with an empty fourth argument.
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onErrorReport(type, message, code, ""); });
}

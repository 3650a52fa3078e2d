/*
 * Forwards each public EventLoop call to the shared Impl, which holds all of the loop's state. The
 * handle itself owns only that shared pointer, so a move transfers the pointer and leaves the
 * moved-from loop with a null impl.
 */
#include "evloop/EventLoop.h"

#include "evloop/EventLoopImpl.h"

namespace evloop {

EventLoop::EventLoop(PollType type) : impl_(std::make_shared<Impl>(type)) {}
EventLoop::~EventLoop() = default;
EventLoop::EventLoop(EventLoop&& other) noexcept = default;
EventLoop& EventLoop::operator=(EventLoop&& other) noexcept = default;

bool EventLoop::init() { return impl_->init(); }
// Binds a new token to this loop's Impl; a task posted with it on another loop is refused as
// foreign.
EventLoop::Token EventLoop::createToken() { return Token(new Token::Impl(impl_)); }
PollType EventLoop::getPollType() const { return impl_->getPollType(); }
bool EventLoop::isPollLT() const { return impl_->isPollLT(); }
int EventLoop::registerFd(int fd, uint32_t events, IOCallback cb) { return impl_->registerFd(fd, events, std::move(cb)); }
int EventLoop::updateFd(int fd, uint32_t events) { return impl_->updateFd(fd, events); }
int EventLoop::unregisterFd(int fd, bool closeFd) { return impl_->unregisterFd(fd, closeFd); }
int EventLoop::loopOnce(uint32_t maxWaitMs) { return impl_->loopOnce(maxWaitMs); }
void EventLoop::loop(uint32_t maxWaitMs) { impl_->loop(maxWaitMs); }
void EventLoop::stop() { impl_->stop(); }
bool EventLoop::stopped() const { return impl_->stopped(); }
void EventLoop::reset() { impl_->reset(); }
bool EventLoop::inSameThread() const { return impl_->inSameThread(); }

// Hands the Impl a copy of the shared pointer, so a foreign caller can drop its reference while it
// waits. If the loop goes away first, the dropped task releases the caller with -7.
int EventLoop::sync(Task task) { return Impl::sync(impl_, std::move(task)); }

int EventLoop::async(Task task, Token* token, const char* debugStr) {
    return impl_->async(std::move(task), token, debugStr);
}
int EventLoop::post(Task task, Token* token, const char* debugStr) {
    return impl_->post(std::move(task), token, debugStr);
}
int EventLoop::postDelayed(uint32_t delayMs, Task task, Token* token, const char* debugStr) {
    return impl_->postDelayed(delayMs, std::move(task), token, debugStr);
}
void EventLoop::wakeup() { impl_->wakeup(); }
void EventLoop::cancel(Token* token) { impl_->cancel(token); }

}  // namespace evloop

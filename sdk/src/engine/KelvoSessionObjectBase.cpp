// The forwarding bodies of KelvoSessionObjectBase, made for the whiteboard and the annotation
// object. Every interface slot calls one session operation with its arguments unchanged and
// returns the session's result unchanged; the two join entries reach the same session join,
// rejoin with its flag set; the reserved slots reach the session's reserved operations.
#include "engine/KelvoSessionObjectBase.h"

#include "common/KelvoApiGuard.h"

#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionWhiteboard.h"

namespace kelvo {

template <class Interface, class Session>
KelvoSessionObjectBase<Interface, Session>::KelvoSessionObjectBase() = default;

template <class Interface, class Session>
KelvoSessionObjectBase<Interface, Session>::~KelvoSessionObjectBase() = default;

// Every forwarding method below dereferences session_ without a check, so adopt has to come first.
// Assigning a new session deletes any session held before.
template <class Interface, class Session>
void KelvoSessionObjectBase<Interface, Session>::adopt(std::unique_ptr<Session> session) {
  session_ = std::move(session);
}

template <class Interface, class Session>
void KelvoSessionObjectBase<Interface, Session>::releaseSession() {
  // Destroyed while this object still points at it: a host callback delivered during the session's
  // teardown (a window closing, a notification already running) may still call into this object.
  if (session_ != nullptr) {
    // The session is deleted while session_ still points at it. A callback arriving during that
    // teardown therefore still reaches it through this object.
    session_.get_deleter()(session_.get());
    // release() only nulls the pointer after the deletion, so the unique_ptr member does not
    // delete the session a second time when this object is destroyed.
    session_.release();
  }
}

template <class Interface, class Session>
KelvoChannelIdSlot& KelvoSessionObjectBase<Interface, Session>::channelIdSlot() {
  // A reference into the session. findByChannel reads it under the map's mutex.
  return session_->channelIdSlot();
}

template <class Interface, class Session>
void KelvoSessionObjectBase<Interface, Session>::setSignalHandler(KelvoSignalHandler* handler) {
  // A raw pointer. The engine frees its objects before it resets the handler.
  session_->setSignalHandler(handler);
}

// The signalling adaptor's entries: the session's handler gets its own copies of the lists and of
// the texts it keeps; a message list the adaptor hands over is moved on (a join snapshot holds
// tens of megabytes).

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::onMessageListRecv(const std::string& messageType,
                                                                   std::vector<std::string> messages,
                                                                   uint64_t answerSerial) {
  // The list is taken by value and moved on, so a caller that moves its list in avoids a copy here
  // as well.
  return session_->onMessagesReceived(messageType, std::move(messages), answerSerial);
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::onClearPushRecv(const std::string& clearType,
                                                                 const std::string& clearSubType,
                                                                 const std::string& messageType,
                                                                 const std::string& userId, const std::string& appId,
                                                                 const std::vector<std::string>& clearedIds) {
  // Only userId, appId and the id list are copied here. The three type strings are passed on as
  // they are.
  return session_->onClearReceived(clearType, clearSubType, messageType, std::string(userId), std::string(appId),
                                   std::vector<std::string>(clearedIds));
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::onSequenceRecv(const std::string& messageType, int64_t sequence,
                                                                int source, uint64_t answerSerial) {
  // The session's operation for this is updateSequence. answerSerial is passed through unchanged.
  return session_->updateSequence(messageType, sequence, source, answerSerial);
}

template <class Interface, class Session>
std::optional<int> KelvoSessionObjectBase<Interface, Session>::onJoinResult(const SignalAnswer& answer, bool success,
                                                                            const std::string& participantId) {
  // The result entries are not wrapped in a guard, so an exception from the session reaches the
  // signalling adaptor. The optional result comes back exactly as the session gave it.
  return session_->onJoinResult(answer, success, participantId);
}

template <class Interface, class Session>
std::optional<int> KelvoSessionObjectBase<Interface, Session>::onLeaveResult(const SignalAnswer& answer, bool success,
                                                                             int32_t reason) {
  return session_->onLeaveResult(answer, success, reason);
}

template <class Interface, class Session>
std::optional<int> KelvoSessionObjectBase<Interface, Session>::onStopResult(const SignalAnswer& answer, bool success) {
  return session_->onStopResult(answer, success);
}

template <class Interface, class Session>
std::optional<int> KelvoSessionObjectBase<Interface, Session>::onSubscriptionResult(SignalRequestKind kind,
                                                                                    const SignalAnswer& answer,
                                                                                    bool success) {
  // kind tells the session which subscription request this answer belongs to.
  return session_->onSubscriptionResult(kind, answer, success);
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::onClearResult(bool success, int32_t clearType) {
  return session_->onClearResult(success, clearType);
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::onException(const SignalException& exception) {
  // The session receives a pointer to the caller's exception, valid only during this call. The
  // result is kKelvoOk whatever the session does.
  session_->onException(&exception);
  return kKelvoOk;
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::onUserInfoUpdate(const std::vector<KelvoUserInfo>& items) {
  // The session receives its own copy of the user list.
  return session_->onUserInfoUpdate(std::vector<KelvoUserInfo>(items));
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::onSnapshotEnd(bool empty) {
  // The session's operation for this is onStatusSync, and empty is passed through unchanged.
  return session_->onStatusSync(empty);
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::onCmdRecv(const std::string& from, const std::string& cmd,
                                                           const std::string& data) {
  // The three strings are passed on unchanged.
  return session_->onCmdRecv(from, cmd, data);
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::onSendCmdResult(const std::string& data, bool success) {
  return session_->onSendCmdResult(data, success);
}

// The interface slots, in slot order.

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setUserInfo(KelvoUserParam user) {
  // Each slot from here on runs its session call inside a guard, so an exception becomes an error
  // line and a failure result. guardApiCode gives its failure code, and guardApi gives the
  // fallback it is handed.
  return guardApiCode("IKelvoObject::setUserInfo", [&] { return session_->setUserInfo(user); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setRoleType(int32_t role) {
  return guardApiCode("IKelvoObject::setRoleType", [&] { return session_->setRoleType(role); });
}

template <class Interface, class Session>
KelvoView* KelvoSessionObjectBase<Interface, Session>::createView(void* container, bool flag) {
  // container and flag go to the session unchanged. The result is null when the call throws.
  return guardApi("IKelvoObject::createView", static_cast<KelvoView*>(nullptr), [&] {
    return session_->createView(container, flag);
  });
}

template <class Interface, class Session>
KelvoView* KelvoSessionObjectBase<Interface, Session>::getView() {
  // The view pointer comes straight from the session.
  return guardApi("IKelvoObject::getView", static_cast<KelvoView*>(nullptr), [&] { return session_->getView(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::destroyView() {
  return guardApiCode("IKelvoObject::destroyView", [&] { return session_->destroyView(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::open(void* window) {
  // Opens by a window pointer. The overload below opens by a window id.
  return guardApiCode("IKelvoObject::open", [&] { return session_->open(window); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::open(const char* windowId) {
  // windowId is passed on as is, including when it is null.
  return guardApiCode("IKelvoObject::open", [&] { return session_->open(windowId); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::close() {
  return guardApiCode("IKelvoObject::close", [&] { return session_->close(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::reserved8() {
  // reserved8 reaches the session's reserved42.
  return guardApiCode("IKelvoObject::reserved8", [&] { return session_->reserved42(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::reserved9() {
  // reserved9 reaches the session's reserved43.
  return guardApiCode("IKelvoObject::reserved9", [&] { return session_->reserved43(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setViewProxy(IKelvoViewProxy* proxy) {
  // The proxy pointer is passed on as is.
  return guardApiCode("IKelvoObject::setViewProxy", [&] { return session_->setViewProxy(proxy); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::reserved11() {
  // reserved11 reaches the session's reserved44.
  return guardApiCode("IKelvoObject::reserved11", [&] { return session_->reserved44(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::join(const char* channelId) {
  // A first join: the session's join receives false as its flag.
  return guardApiCode("IKelvoObject::join", [&] { return session_->join(channelId, false); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::leave(int32_t reason) {
  // reason is passed through unchanged.
  return guardApiCode("IKelvoObject::leave", [&] { return session_->leave(reason); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::rejoin(const char* channelId) {
  // rejoin uses the same session join as join, with the flag set to true.
  return guardApiCode("IKelvoObject::rejoin", [&] { return session_->join(channelId, true); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setToolType(KelvoToolType type) {
  return guardApiCode("IKelvoObject::setToolType", [&] { return session_->setToolType(type); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setLineWidth(uint32_t size) {
  return guardApiCode("IKelvoObject::setLineWidth", [&] { return session_->setLineWidth(size); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setColor(float r, float g, float b, float a) {
  // The four components are passed on unchanged, with no range check at this layer. setFillColor
  // below does the same.
  return guardApiCode("IKelvoObject::setColor", [&] { return session_->setColor(r, g, b, a); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setFillType(KelvoFillType type) {
  return guardApiCode("IKelvoObject::setFillType", [&] { return session_->setFillType(type); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setFillColor(float r, float g, float b, float a) {
  return guardApiCode("IKelvoObject::setFillColor", [&] { return session_->setFillColor(r, g, b, a); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setFontStyle(KelvoFontStyle style) {
  return guardApiCode("IKelvoObject::setFontStyle", [&] { return session_->setFontStyle(style); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setFontSize(uint32_t size) {
  // The size is passed through unchanged.
  return guardApiCode("IKelvoObject::setFontSize", [&] { return session_->setFontSize(size); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::undo() {
  return guardApiCode("IKelvoObject::undo", [&] { return session_->undo(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::redo() {
  return guardApiCode("IKelvoObject::redo", [&] { return session_->redo(); });
}

template <class Interface, class Session>
KelvoToolType KelvoSessionObjectBase<Interface, Session>::getToolType() {
  // The fallback is a value-initialized KelvoToolType, which is the enumerator with value zero.
  return guardApi("IKelvoObject::getToolType", KelvoToolType{}, [&] { return session_->getToolType(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::getTextFormat(KelvoTextFormat* out) {
  // out is passed on unchecked, so handling a null out is left to the session.
  return guardApiCode("IKelvoObject::getTextFormat", [&] { return session_->getTextFormat(out); });
}

template <class Interface, class Session>
const char* KelvoSessionObjectBase<Interface, Session>::getSessionId() {
  // The text pointer comes straight from the session. The result is null only when the call
  // throws.
  return guardApi("IKelvoObject::getSessionId", static_cast<const char*>(nullptr), [&] {
    return session_->getSessionId();
  });
}

template <class Interface, class Session>
const char* KelvoSessionObjectBase<Interface, Session>::getChannelId() {
  // Same as getSessionId: the pointer comes from the session, and the result is null when the call
  // throws.
  return guardApi("IKelvoObject::getChannelId", static_cast<const char*>(nullptr), [&] {
    return session_->getChannelId();
  });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setZoomScale(float scale) {
  return guardApiCode("IKelvoObject::setZoomScale", [&] { return session_->setZoomScale(scale); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setZoomScaleWithTranslate(float scale, float tx, float ty) {
  // scale and both translations are passed through unchanged.
  return guardApiCode("IKelvoObject::setZoomScaleWithTranslate",
                      [&] { return session_->setZoomScaleWithTranslate(scale, tx, ty); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setMinZoomScale(float scale) {
  return guardApiCode("IKelvoObject::setMinZoomScale", [&] { return session_->setMinZoomScale(scale); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setMaxZoomScale(float scale) {
  return guardApiCode("IKelvoObject::setMaxZoomScale", [&] { return session_->setMaxZoomScale(scale); });
}

template <class Interface, class Session>
float KelvoSessionObjectBase<Interface, Session>::getZoomScale() {
  // Returns 0.0f when the session call throws. The two getters below do the same.
  return guardApi("IKelvoObject::getZoomScale", 0.0f, [&] { return session_->getZoomScale(); });
}

template <class Interface, class Session>
float KelvoSessionObjectBase<Interface, Session>::getMinZoomScale() {
  return guardApi("IKelvoObject::getMinZoomScale", 0.0f, [&] { return session_->getMinZoomScale(); });
}

template <class Interface, class Session>
float KelvoSessionObjectBase<Interface, Session>::getMaxZoomScale() {
  return guardApi("IKelvoObject::getMaxZoomScale", 0.0f, [&] { return session_->getMaxZoomScale(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setScalingMode(KelvoScalingMode mode) {
  return guardApiCode("IKelvoObject::setScalingMode", [&] { return session_->setScalingMode(mode); });
}

template <class Interface, class Session>
bool KelvoSessionObjectBase<Interface, Session>::canUndo() {
  // Returns false when the session call throws. canRedo does the same.
  return guardApi("IKelvoObject::canUndo", false, [&] { return session_->canUndo(); });
}

template <class Interface, class Session>
bool KelvoSessionObjectBase<Interface, Session>::canRedo() {
  return guardApi("IKelvoObject::canRedo", false, [&] { return session_->canRedo(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::addStamp(KelvoStampParam stamp) {
  // The stamp parameter is passed by value, as the session receives it.
  return guardApiCode("IKelvoObject::addStamp", [&] { return session_->addStamp(stamp); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setStamp(const char* stampId) {
  return guardApiCode("IKelvoObject::setStamp", [&] { return session_->setStamp(stampId); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::getCurrentPage() {
  // A page number and the guard's failure code share this one int result.
  return guardApiCode("IKelvoObject::getCurrentPage", [&] { return session_->getCurrentPage(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::getTotalPages() {
  return guardApiCode("IKelvoObject::getTotalPages", [&] { return session_->getTotalPages(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::addPage(bool autoSwitch) {
  return guardApiCode("IKelvoObject::addPage", [&] { return session_->addPage(autoSwitch); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::insertPage(uint32_t pageNo, bool autoSwitch) {
  // pageNo and autoSwitch are passed on unchanged, with no range check at this layer.
  return guardApiCode("IKelvoObject::insertPage", [&] { return session_->insertPage(pageNo, autoSwitch); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::removePage(uint32_t pageNo, bool switchNext) {
  // switchNext is passed through unchanged.
  return guardApiCode("IKelvoObject::removePage", [&] { return session_->removePage(pageNo, switchNext); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::gotoPage(uint32_t pageNo) {
  return guardApiCode("IKelvoObject::gotoPage", [&] { return session_->gotoPage(pageNo); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::nextPage() {
  return guardApiCode("IKelvoObject::nextPage", [&] { return session_->nextPage(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::prevPage() {
  return guardApiCode("IKelvoObject::prevPage", [&] { return session_->prevPage(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::saveDocToImages(const char* docId, const char* outputDir) {
  // Both paths are passed on as they are.
  return guardApiCode("IKelvoObject::saveDocToImages", [&] { return session_->saveDocToImages(docId, outputDir); });
}

template <class Interface, class Session>
const KelvoDocInfo* KelvoSessionObjectBase<Interface, Session>::getDocInfo(const char* docId) {
  // The document info pointer comes straight from the session. The result is null when the call
  // throws.
  return guardApi("IKelvoObject::getDocInfo", static_cast<const KelvoDocInfo*>(nullptr), [&] {
    return session_->getDocInfo(docId);
  });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::getDocIds(KelvoDocIdCallback callback, void* user) {
  // The session makes the callback calls, with user passed to them as given.
  return guardApiCode("IKelvoObject::getDocIds", [&] { return session_->getDocIds(callback, user); });
}

template <class Interface, class Session>
KLString KelvoSessionObjectBase<Interface, Session>::createDoc(const char* name) {
  // Returns an empty KLString when the session call throws. The overload below does the same.
  return guardApiOr("IKelvoObject::createDoc", [] { return KLString(""); }, [&] {
    return session_->createDoc(name);
  });
}

template <class Interface, class Session>
KLString KelvoSessionObjectBase<Interface, Session>::createDoc(KelvoExtDocParam params, bool autoSwitch) {
  return guardApiOr("IKelvoObject::createDoc", [] { return KLString(""); }, [&] {
    return session_->createDoc(params, autoSwitch);
  });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::removeDoc(const char* docId) {
  return guardApiCode("IKelvoObject::removeDoc", [&] { return session_->removeDoc(docId); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::switchDoc(const char* docId) {
  return guardApiCode("IKelvoObject::switchDoc", [&] { return session_->switchDoc(docId); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::copyDocPage(const char* srcFileId, uint32_t srcPageNum, const char* dstFileId, uint32_t dstPageNum, bool clearDstPage) {
  // All five arguments go to the session unchanged.
  return guardApiCode("IKelvoObject::copyDocPage", [&] {
    return session_->copyDocPage(srcFileId, srcPageNum, dstFileId, dstPageNum, clearDstPage);
  });
}

template <class Interface, class Session>
bool KelvoSessionObjectBase<Interface, Session>::isLocalMode() {
  // Returns false when the session call throws.
  return guardApi("IKelvoObject::isLocalMode", false, [&] { return session_->isLocalMode(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::setLocalMode(bool localMode) {
  // localMode is passed through unchanged.
  return guardApiCode("IKelvoObject::setLocalMode", [&] { return session_->setLocalMode(localMode); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::stop() {
  return guardApiCode("IKelvoObject::stop", [&] { return session_->stop(); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::sendCmdData(const char* toPid, const char* cmd, size_t cmdLen, const char* data, size_t dataLen) {
  // Each pointer travels with its length unchanged, and nothing at this layer checks them.
  return guardApiCode("IKelvoObject::sendCmdData",
                      [&] { return session_->sendCmdData(toPid, cmd, cmdLen, data, dataLen); });
}

template <class Interface, class Session>
int KelvoSessionObjectBase<Interface, Session>::broadcastCmdData(const char* cmd, size_t cmdLen, const char* data, size_t dataLen) {
  // The same as sendCmdData, without a target participant.
  return guardApiCode("IKelvoObject::broadcastCmdData",
                      [&] { return session_->broadcastCmdData(cmd, cmdLen, data, dataLen); });
}

template <class Interface, class Session>
KLString KelvoSessionObjectBase<Interface, Session>::getCurrentDocId() {
  return guardApiOr("IKelvoObject::getCurrentDocId", [] { return KLString(""); }, [&] {
    // The session returns a std::string, and the KLString is built from it here while docId is
    // still alive.
    const std::string docId = session_->getCurrentDocId();
    return KLString(docId.c_str());
  });
}

// The bodies live in this file, so these two instantiations are the only pairings that link.
// Another interface and session pair would need its own line here.
template class KelvoSessionObjectBase<IKelvoWhiteboard, KelvoSessionWhiteboard>;
template class KelvoSessionObjectBase<IKelvoAnnotation, KelvoSessionAnnotation>;

}  // namespace kelvo

// The session operations that the public objects forward to, as a session answers without a
// whiteboard engine: -11 for operations, null views and document records, an empty document id,
// zoom 1.0, page -1 of 0, the select tool, false for the undo and redo states. Invalid arguments
// are refused first (-3), as they are with an engine. Operations that run on the sequence loop
// keep doing so here, so a caller sees the same hand-off (waiting, or posted with 0 at once).
//
// setToolType and setLineWidth are in KelvoSessionBase.cpp; join, leave, stop and the signalling
// results in KelvoSessionSignalResults.cpp.
#include "common/KelvoLog.h"
#include "proxy/KelvoRenderProxyImpl.h"
#include "session/KelvoSessionBase.h"

namespace kelvo {

namespace {

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// A posted operation without engine: 0 at once from another thread, -11 on the sequence thread.
int postedWithoutEngine(KelvoSessionBase& session) {
  return session.runOnSequencePosted([] { return static_cast<int>(kKelvoNoEngine); });
}

}  // namespace

KelvoView* KelvoSessionBase::createView(void*, bool) { return nullptr; }
KelvoView* KelvoSessionBase::getView() { return &kelvoView_; }
int KelvoSessionBase::destroyView() { return kKelvoOk; }
int KelvoSessionBase::open(void*) { return kKelvoNotImplemented; }
int KelvoSessionBase::open(const char*) { return kKelvoNotImplemented; }
int KelvoSessionBase::close() { return kKelvoNotImplemented; }
int KelvoSessionBase::reserved42() { return kKelvoUnsupported; }
int KelvoSessionBase::reserved43() { return kKelvoUnsupported; }
int KelvoSessionBase::reserved44() { return kKelvoOk; }

int KelvoSessionBase::setColor(float, float, float, float) { return postedWithoutEngine(*this); }
int KelvoSessionBase::setFillType(KelvoFillType) { return postedWithoutEngine(*this); }
int KelvoSessionBase::setFillColor(float, float, float, float) { return postedWithoutEngine(*this); }
int KelvoSessionBase::setFontStyle(KelvoFontStyle) { return postedWithoutEngine(*this); }
int KelvoSessionBase::setFontSize(uint32_t) { return postedWithoutEngine(*this); }
int KelvoSessionBase::undo() { return postedWithoutEngine(*this); }
int KelvoSessionBase::redo() { return postedWithoutEngine(*this); }
KelvoToolType KelvoSessionBase::getToolType() { return kToolSelect; }
const char* KelvoSessionBase::getSessionId() { return uniqueId_.c_str(); }
const char* KelvoSessionBase::getChannelId() { return channelId_.text(); }

int KelvoSessionBase::setZoomScale(float) { return kKelvoNoEngine; }
int KelvoSessionBase::setZoomScaleWithTranslate(float, float, float) { return kKelvoNoEngine; }
int KelvoSessionBase::setMinZoomScale(float) { return kKelvoNoEngine; }
int KelvoSessionBase::setMaxZoomScale(float) { return kKelvoNoEngine; }
float KelvoSessionBase::getZoomScale() { return 1.0f; }
float KelvoSessionBase::getMinZoomScale() { return 1.0f; }
float KelvoSessionBase::getMaxZoomScale() { return 1.0f; }
int KelvoSessionBase::setScalingMode(KelvoScalingMode) { return kKelvoNoEngine; }
int KelvoSessionBase::getTextFormat(KelvoTextFormat*) { return kKelvoNoEngine; }
bool KelvoSessionBase::canUndo() { return false; }
bool KelvoSessionBase::canRedo() { return false; }

int KelvoSessionBase::addStamp(KelvoStampParam stamp) {
  if (isEmpty(stamp.stampId) || isEmpty(stamp.image)) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::addStamp, invalid args [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  return kKelvoNoEngine;
}

int KelvoSessionBase::setStamp(const char* stampId) {
  if (isEmpty(stampId)) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setStamp, invalid args [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  return kKelvoNoEngine;
}

bool KelvoSessionBase::isLocalMode() { return localMode_; }
int KelvoSessionBase::setLocalMode(bool localMode) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setLocalMode, localMode: " << localMode << " [" << uniqueId_ << "]";
  localMode_ = localMode;
  return kKelvoOk;
}

int KelvoSessionBase::getCurrentPage() { return -1; }
int KelvoSessionBase::getTotalPages() { return 0; }
int KelvoSessionBase::addPage(bool) { return kKelvoNoEngine; }
int KelvoSessionBase::insertPage(uint32_t, bool) { return kKelvoNoEngine; }
int KelvoSessionBase::removePage(uint32_t, bool) { return kKelvoNoEngine; }
int KelvoSessionBase::gotoPage(uint32_t) { return kKelvoNoEngine; }
int KelvoSessionBase::nextPage() { return kKelvoNoEngine; }
int KelvoSessionBase::prevPage() { return kKelvoNoEngine; }
int KelvoSessionBase::startShareVision() { return kKelvoNoEngine; }
int KelvoSessionBase::stopShareVision() { return kKelvoNoEngine; }
int KelvoSessionBase::startFollowVision() { return kKelvoNoEngine; }
int KelvoSessionBase::stopFollowVision() { return kKelvoNoEngine; }
int KelvoSessionBase::resetVision() { return kKelvoNoEngine; }

std::string KelvoSessionBase::getCurrentDocId() { return ""; }

int KelvoSessionBase::saveDocToImages(const char* docId, const char*) {
  return isEmpty(docId) ? kKelvoInvalidParam : kKelvoNoEngine;
}
const KelvoDocInfo* KelvoSessionBase::getDocInfo(const char*) { return nullptr; }
int KelvoSessionBase::getDocIds(KelvoDocIdCallback callback, void*) {
  return callback == nullptr ? kKelvoInvalidParam : kKelvoNoEngine;
}

KLString KelvoSessionBase::createDoc(const char* name) {
  std::string docId;
  {
    std::lock_guard<std::mutex> lock(documentMutex_);
    docId = newDocId();
    documentNames_[docId] = name != nullptr ? name : docId;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::createDoc name=" << (name != nullptr ? name : "")
                          << ", docId = " << docId << " [" << uniqueId_ << "]";
  return KLString(docId.c_str());
}

KLString KelvoSessionBase::createDoc(KelvoExtDocParam, bool) { return KLString(""); }
int KelvoSessionBase::removeDoc(const char* docId) { return isEmpty(docId) ? kKelvoInvalidParam : kKelvoNoEngine; }
int KelvoSessionBase::switchDoc(const char* docId) { return isEmpty(docId) ? kKelvoInvalidParam : kKelvoNoEngine; }

int KelvoSessionBase::copyDocPage(const char* srcFileId, uint32_t srcPageNum, const char* dstFileId,
                                  uint32_t dstPageNum, bool) {
  if (isEmpty(srcFileId) || isEmpty(dstFileId) || srcPageNum == 0 || dstPageNum == 0) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::copyDocPage invalid params [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  return kKelvoNoEngine;
}

int KelvoSessionBase::saveDocToThumbImages(const char* docId, const char*) {
  return isEmpty(docId) ? kKelvoInvalidParam : kKelvoNoEngine;
}

int KelvoSessionBase::sendCmdData(const char* toPid, const char* cmd, size_t, const char* data, size_t) {
  const bool valid = toPid != nullptr && cmd != nullptr && data != nullptr;
  // Without a built request the command cannot be sent: -1, as without a signalling adaptor.
  return runOnSequenceWaiting([valid] { return valid ? static_cast<int>(kKelvoFailed) : kKelvoInvalidParam; });
}

int KelvoSessionBase::broadcastCmdData(const char* cmd, size_t, const char* data, size_t) {
  const bool valid = cmd != nullptr && data != nullptr;
  return runOnSequenceWaiting([valid] { return valid ? static_cast<int>(kKelvoFailed) : kKelvoInvalidParam; });
}

int KelvoSessionBase::setViewProxy(IKelvoViewProxy* proxy) {
  if (viewProxyImpl_ == nullptr) {
    return kKelvoNoEngine;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setViewProxy " << static_cast<const void*>(proxy) << " ["
                          << uniqueId_ << "]";
  viewProxyImpl_->setViewProxy(proxy);
  return kKelvoOk;
}

}  // namespace kelvo

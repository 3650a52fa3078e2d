/*
 * The whiteboard object kind: it builds a whiteboard session, or takes one made elsewhere, and
 * hands it to the shared base, which owns it. Each whiteboard-only call goes through guardApiCode,
 * labelled with the method's name, to the matching session method with its arguments unchanged.
 * The int that guardApiCode returns is the caller's result. The destructor deletes the session
 * through the base before the base's own destructor runs.
 */
#include "engine/KelvoWhiteboardImpl.h"

#include "codes/KelvoPrinters.h"
#include "common/KelvoApiGuard.h"
#include "common/KelvoLog.h"
#include "session/KelvoSessionWhiteboard.h"

namespace kelvo {

namespace {
// The object kind passed to the session's init, so the session is set up as a whiteboard.
constexpr int32_t kWhiteboardType = 0;
}

// Logs the config, makes the session from its whiteboard id, width and height, and initialises it
// before adoption. No forwarding call can reach session() before the adopt at the end of this
// body.
KelvoWhiteboardImpl::KelvoWhiteboardImpl(WBConfig config, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoWhiteboardImpl::ctor, WBConfig: " << wbConfigToString(config);
  auto session = std::make_unique<KelvoSessionWhiteboard>(config.whiteboardId, config.width, config.height);
  session->init(kWhiteboardType, std::move(cacheMgr));
  adopt(std::move(session));
}

// Adopts a session that is already made; nothing here calls init on it.
KelvoWhiteboardImpl::KelvoWhiteboardImpl(std::unique_ptr<KelvoSessionWhiteboard> session) {
  adopt(std::move(session));
}

KelvoWhiteboardImpl::~KelvoWhiteboardImpl() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoWhiteboardImpl::dtor";
  // Releases the session while the derived object is still whole, so a host callback delivered
  // during the session's teardown still finds a complete object.
  releaseSession();
}

// Passes the host's callback to the session; its return code is returned unchanged.
int KelvoWhiteboardImpl::setCallback(IKelvoWhiteboardCallback* callback) {
  return guardApiCode("KelvoWhiteboardImpl::setCallback", [&] { return session()->setCallback(callback); });
}
int KelvoWhiteboardImpl::clearContents(bool curPage, uint32_t clearType) {
  return guardApiCode("KelvoWhiteboardImpl::clearContents",
                      [&] { return session()->clearContents(curPage, clearType); });
}
int KelvoWhiteboardImpl::setOption(uint32_t option, void* value, uint32_t size) {
  return guardApiCode("KelvoWhiteboardImpl::setOption", [&] { return session()->setOption(option, value, size); });
}
int KelvoWhiteboardImpl::startShareVision() {
  return guardApiCode("KelvoWhiteboardImpl::startShareVision", [&] { return session()->startShareVision(); });
}
int KelvoWhiteboardImpl::stopShareVision() {
  return guardApiCode("KelvoWhiteboardImpl::stopShareVision", [&] { return session()->stopShareVision(); });
}
int KelvoWhiteboardImpl::startFollowVision() {
  return guardApiCode("KelvoWhiteboardImpl::startFollowVision", [&] { return session()->startFollowVision(); });
}
int KelvoWhiteboardImpl::stopFollowVision() {
  return guardApiCode("KelvoWhiteboardImpl::stopFollowVision", [&] { return session()->stopFollowVision(); });
}
int KelvoWhiteboardImpl::resetVision() {
  return guardApiCode("KelvoWhiteboardImpl::resetVision", [&] { return session()->resetVision(); });
}
int KelvoWhiteboardImpl::snapshot(int32_t kind, const char* outputDir) {
  return guardApiCode("KelvoWhiteboardImpl::snapshot", [&] { return session()->snapshot(kind, outputDir); });
}
int KelvoWhiteboardImpl::setBackgroundColor(float r, float g, float b, float a) {
  return guardApiCode("KelvoWhiteboardImpl::setBackgroundColor",
                      [&] { return session()->setBackgroundColor(r, g, b, a); });
}
// This overload passes a page index; the overload below leaves the page to the session.
int KelvoWhiteboardImpl::insertImage(const char* path, uint32_t pageIndex, const char* url) {
  return guardApiCode("KelvoWhiteboardImpl::insertImage", [&] { return session()->insertImage(path, pageIndex, url); });
}
int KelvoWhiteboardImpl::insertImage(const char* path, const char* url) {
  return guardApiCode("KelvoWhiteboardImpl::insertImage", [&] { return session()->insertImage(path, url); });
}
int KelvoWhiteboardImpl::createDoc(const char* docId, KelvoDocDesc desc, bool switchTo) {
  return guardApiCode("KelvoWhiteboardImpl::createDoc", [&] { return session()->createDoc(docId, desc, switchTo); });
}
int KelvoWhiteboardImpl::saveDocToThumbImages(const char* docId, const char* outputDir) {
  return guardApiCode("KelvoWhiteboardImpl::saveDocToThumbImages",
                      [&] { return session()->saveDocToThumbImages(docId, outputDir); });
}
// Forwards the sizes array and its count together; the session reads them as one unit.
int KelvoWhiteboardImpl::onPdfLoadComplete(const char* fileId, const float* sizes, size_t count) {
  return guardApiCode("KelvoWhiteboardImpl::onPdfLoadComplete",
                      [&] { return session()->onPdfLoadComplete(fileId, sizes, count); });
}
int KelvoWhiteboardImpl::onPdfSnapshotComplete(const char* fileId, const char* path) {
  return guardApiCode("KelvoWhiteboardImpl::onPdfSnapshotComplete",
                      [&] { return session()->onPdfSnapshotComplete(fileId, path); });
}

// Hands the width and height from the join configuration to the session.
int KelvoWhiteboardImpl::onJoinConfig(int32_t width, int32_t height) {
  return guardApiCode("KelvoWhiteboardImpl::onJoinConfig", [&] { return session()->onJoinConfig(width, height); });
}

}  // namespace kelvo

/*
 * Owns one annotation session and passes each interface call to it under the API guard, so an
 * exception from the session becomes an error line and kKelvoFailed. The config constructor builds
 * and initialises the session itself, while the other constructor takes one that is already
 * initialised. Both hand the session to adopt, and the destructor gives it up through
 * releaseSession.
 */
#include "engine/KelvoAnnotationImpl.h"

#include "codes/KelvoPrinters.h"
#include "common/KelvoApiGuard.h"
#include "common/KelvoLog.h"
#include "session/KelvoSessionAnnotation.h"

namespace kelvo {

namespace {
// This value is passed to init only by the config constructor; the session-taking constructor
// relies on its caller to have initialised the session.
constexpr int32_t kAnnotationType = 1;
}

KelvoAnnotationImpl::KelvoAnnotationImpl(AnnoConfig config, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoAnnotationImpl::ctor, AnnoConfig: " << annoConfigToString(config);
  auto session = std::make_unique<KelvoSessionAnnotation>(config.annotationId, config.recvMode, config.layoutMode);
  // init runs before adopt, so the session that the config constructor hands on is already
  // initialised.
  session->init(kAnnotationType, std::move(cacheMgr));
  adopt(std::move(session));
}

KelvoAnnotationImpl::KelvoAnnotationImpl(std::unique_ptr<KelvoSessionAnnotation> session) {
  adopt(std::move(session));
}

KelvoAnnotationImpl::~KelvoAnnotationImpl() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoAnnotationImpl::dtor";
  releaseSession();
}

int KelvoAnnotationImpl::setCallback(IKelvoAnnotationCallback* callback) {
  return guardApiCode("KelvoAnnotationImpl::setCallback", [&] { return session()->setCallback(callback); });
}
int KelvoAnnotationImpl::clearContents(uint32_t clearType) {
  return guardApiCode("KelvoAnnotationImpl::clearContents", [&] { return session()->clearContents(clearType); });
}
// Both clearContents overloads log under the same name, so an error line does not say which of
// them failed.
int KelvoAnnotationImpl::clearContents(bool curPage, uint32_t clearType) {
  return guardApiCode("KelvoAnnotationImpl::clearContents",
                      [&] { return session()->clearContents(curPage, clearType); });
}
int KelvoAnnotationImpl::snapshot(const char* outputDir) {
  return guardApiCode("KelvoAnnotationImpl::snapshot", [&] { return session()->snapshot(outputDir); });
}
int KelvoAnnotationImpl::setAspectSize(int32_t width, int32_t height) {
  return guardApiCode("KelvoAnnotationImpl::setAspectSize", [&] { return session()->setAspectSize(width, height); });
}
int KelvoAnnotationImpl::setWindowPos(float left, float top, float right, float bottom) {
  return guardApiCode("KelvoAnnotationImpl::setWindowPos",
                      [&] { return session()->setWindowPos(left, top, right, bottom); });
}
int KelvoAnnotationImpl::setRecvMode(bool enable) {
  return guardApiCode("KelvoAnnotationImpl::setRecvMode", [&] { return session()->setRecvMode(enable); });
}
int KelvoAnnotationImpl::setOption(uint32_t option, void* value, uint32_t size) {
  return guardApiCode("KelvoAnnotationImpl::setOption", [&] { return session()->setOption(option, value, size); });
}

}  // namespace kelvo

#include "session/KelvoSessionWhiteboard.h"

#include "common/KelvoLog.h"

namespace kelvo {

namespace {

constexpr uint32_t kAspectRatioMode = 4;  // width and height are the aspect ratio

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace

KelvoSessionWhiteboard::KelvoSessionWhiteboard(const char* uniqueId, uint32_t width, uint32_t height)
    : KelvoSessionBase(uniqueId), wbWidth_(width), wbHeight_(height), delivery_(notifyLoop(), closingFlag()) {}

KelvoSessionWhiteboard::~KelvoSessionWhiteboard() { shutdown(); }

OrvaneWbEngineConfig KelvoSessionWhiteboard::engineConfigFor(const char* id, uint32_t width, uint32_t height) {
  OrvaneWbEngineConfig config;
  const bool sized = width != 0 && height != 0;
  config.id = id;
  config.mode = sized ? 1 : 0;
  config.opaque = true;
  config.extView = false;
  config.renderLocal = true;
  config.width = sized ? static_cast<float>(width) : 0.0f;
  config.height = sized ? static_cast<float>(height) : 0.0f;
  config.ratioMode = kAspectRatioMode;
  config.scaleMode = 0;
  config.enableZoom = true;
  return config;
}

void KelvoSessionWhiteboard::init(int32_t type, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr) {
  engineConfig_ = engineConfigFor(uniqueId().c_str(), wbWidth_, wbHeight_);
  KelvoSessionBase::init(type, std::move(cacheMgr));
}

void KelvoSessionWhiteboard::closeWindowForTeardown() { close(); }

int KelvoSessionWhiteboard::setCallback(IKelvoWhiteboardCallback* callback) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::setCallback, callback: " << static_cast<const void*>(callback)
                          << " [" << uniqueId() << "]";
  delivery_.setCallback(callback);
  return kKelvoOk;
}

int KelvoSessionWhiteboard::clearContents(bool, uint32_t) { return kKelvoNoEngine; }
int KelvoSessionWhiteboard::snapshot(int32_t, const char*) { return kKelvoNoEngine; }
int KelvoSessionWhiteboard::setBackgroundColor(float, float, float, float) { return kKelvoNoEngine; }

int KelvoSessionWhiteboard::insertImage(const char* path, uint32_t, const char*) {
  return isEmpty(path) ? kKelvoInvalidParam : kKelvoNoEngine;
}

int KelvoSessionWhiteboard::insertImage(const char* path, const char*) {
  return isEmpty(path) ? kKelvoInvalidParam : kKelvoNoEngine;
}

int KelvoSessionWhiteboard::createDoc(const char* docId, KelvoDocDesc desc, bool) {
  return isEmpty(docId) || desc.count == 0 || desc.urls == nullptr ? kKelvoInvalidParam : kKelvoNoEngine;
}

int KelvoSessionWhiteboard::onPdfLoadComplete(const char* fileId, const float* sizes, size_t count) {
  return isEmpty(fileId) || sizes == nullptr || count == 0 ? kKelvoInvalidParam : kKelvoNoEngine;
}

int KelvoSessionWhiteboard::onPdfSnapshotComplete(const char* fileId, const char* path) {
  return fileId == nullptr || path == nullptr ? kKelvoInvalidParam : kKelvoNoEngine;
}

int KelvoSessionWhiteboard::onJoinConfig(int32_t, int32_t) { return kKelvoOk; }

}  // namespace kelvo

/*
 * Builds and destroys the whiteboard and annotation objects. Each constructor hands its config's
 * id to the session-object base and keeps the cache manager it is given, which the engine shares
 * with all its objects. Each constructor and destructor also writes a log line.
 */
#include "common/KelvoLog.h"
#include "codes/KelvoPrinters.h"
#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoWhiteboardImpl.h"

namespace kelvo {

namespace {
// A null id becomes empty, so the base never receives a null. Objects made through the engine
// already have a non-empty id.
std::string textOf(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

KelvoWhiteboardImpl::KelvoWhiteboardImpl(WBConfig config, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr)
    : KelvoSessionObjectBase<IKelvoWhiteboard>(textOf(config.whiteboardId)), cacheMgr_(std::move(cacheMgr)) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoWhiteboardImpl::ctor, WBConfig: " << wbConfigToString(config);
}

KelvoWhiteboardImpl::~KelvoWhiteboardImpl() { KELVO_LOG_THIS(LS_INFO) << "KelvoWhiteboardImpl::dtor"; }

KelvoAnnotationImpl::KelvoAnnotationImpl(AnnoConfig config, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr)
    : KelvoSessionObjectBase<IKelvoAnnotation>(textOf(config.annotationId)), cacheMgr_(std::move(cacheMgr)) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoAnnotationImpl::ctor, AnnoConfig: " << annoConfigToString(config);
}

KelvoAnnotationImpl::~KelvoAnnotationImpl() { KELVO_LOG_THIS(LS_INFO) << "KelvoAnnotationImpl::dtor"; }

}  // namespace kelvo

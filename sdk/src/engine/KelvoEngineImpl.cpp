#include "engine/KelvoEngineImpl.h"

#include "common/KelvoLog.h"
#include "engine/KelvoAnnotationImpl.h"
#include "session/KelvoChannelIdSlot.h"
#include "engine/KelvoVersion.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "resources/OrvaneCacheMgr.h"
#include "signal/KelvoChannelSink.h"
#include "signal/KelvoSignalHandler.h"

namespace kelvo {

namespace {

std::string idOf(const char* id) { return id != nullptr ? id : ""; }

// The key of the first object in map whose channel id is channelId; each channel id is read
// under its session's lock while the map's mutex is held.
template <class Map>
bool findByChannel(std::mutex& mutex, Map& map, const std::string& channelId, std::string& identity) {
  std::lock_guard<std::mutex> lock(mutex);
  for (auto& [key, object] : map) {
    if (object != nullptr && object->channelIdSlot().copy() == channelId) {
      identity = key;
      return true;
    }
  }
  return false;
}

// The object under id, or null.
template <class Map>
auto* lookUp(std::mutex& mutex, Map& map, const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex);
  auto found = map.find(id);
  return found != map.end() ? found->second.get() : nullptr;
}

// The object under id, made with make() when the map has none (or a null entry). The map's
// mutex is held while the object is made, so a concurrent lookup waits for it.
template <class Map, class Make>
auto* createOrGet(std::mutex& mutex, Map& map, const std::string& id, Make make) {
  std::lock_guard<std::mutex> lock(mutex);
  auto& entry = map[id];
  if (entry == nullptr) {
    entry = make();
  }
  return entry.get();
}

// Empties the map under its mutex; its objects are destroyed after the mutex is released.
template <class Map>
void releaseObjects(std::mutex& mutex, Map& map) {
  Map released;
  {
    std::lock_guard<std::mutex> lock(mutex);
    released.swap(map);
  }
}

}  // namespace

KelvoEngineImpl::KelvoEngineImpl() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl ctor, version : " << kKelvoSdkVersion;
  handler_ = std::make_shared<KelvoSignalHandler>(this);
  sink_ = KelvoChannelSink::make(handler_.get());
  cacheMgr_ = std::make_shared<orvane::OrvaneCacheMgr>();
}

KelvoEngineImpl::~KelvoEngineImpl() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl dtor";
  IKelvoSignalChannel* channel = handler_->setSignalChannel(nullptr);
  if (channel != nullptr) {
    channel->setSink(nullptr);
  }
  KelvoChannelSink::closeAndRetire(sink_);
  // Taken out under their locks (a session joining meanwhile looks the channels up in them) and
  // destroyed outside them (a session's teardown waits for its threads).
  releaseObjects(whiteboardMutex_, whiteboards_);
  releaseObjects(annotationMutex_, annotations_);
  cacheMgr_.reset();
  handler_.reset();
}

int KelvoEngineImpl::setSignalChannel(IKelvoSignalChannel* channel) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::setSignalChannel, signalChannel: "
                          << static_cast<const void*>(channel);
  IKelvoSignalChannel* previous = handler_->setSignalChannel(channel);
  // A replaced channel must not keep delivering into this engine.
  if (previous != nullptr && previous != channel) {
    previous->setSink(nullptr);
  }
  if (channel != nullptr) {
    channel->setSink(sink_);
  }
  return kKelvoOk;
}

int KelvoEngineImpl::setCachePath(const char* path) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::setCachePath, path: " << kelvoTextOr(path, "nullptr");
  if (path == nullptr) {
    return kKelvoInvalidParam;
  }
  if (cacheMgr_ == nullptr) {
    return kKelvoMissing;
  }
  cacheMgr_->setLocalTempPath(path);
  return kKelvoOk;
}

IKelvoWhiteboard* KelvoEngineImpl::createWhiteboard(WBConfig config) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::createWhiteboard, whiteboardId: "
                          << kelvoTextOr(config.whiteboardId, "nullptr") << "," << config.width << "x"
                          << config.height;
  const std::string id = idOf(config.whiteboardId);
  if (id.empty()) {
    return nullptr;
  }
  return createOrGet(whiteboardMutex_, whiteboards_, id,
                     [&] {
                       auto object = std::make_shared<KelvoWhiteboardImpl>(config, cacheMgr_);
                       object->setSignalHandler(handler_.get());
                       return object;
                     });
}

IKelvoAnnotation* KelvoEngineImpl::createAnnotation(AnnoConfig config) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::createAnnotation, annotationId: "
                          << kelvoTextOr(config.annotationId, "nullptr") << "," << (config.recvMode ? "1" : "0");
  const std::string id = idOf(config.annotationId);
  if (id.empty()) {
    return nullptr;
  }
  return createOrGet(annotationMutex_, annotations_, id,
                     [&] {
                       auto object = std::make_shared<KelvoAnnotationImpl>(config, cacheMgr_);
                       object->setSignalHandler(handler_.get());
                       return object;
                     });
}

IKelvoWhiteboard* KelvoEngineImpl::getWhiteboard(const char* whiteboardId) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::getWhiteboard, whiteboardId: " << kelvoTextOr(whiteboardId, "nullptr");
  const std::string id = idOf(whiteboardId);
  return id.empty() ? nullptr : lookUp(whiteboardMutex_, whiteboards_, id);
}

IKelvoAnnotation* KelvoEngineImpl::getAnnotation(const char* annotationId) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::getAnnotation, annotationId: " << kelvoTextOr(annotationId, "nullptr");
  const std::string id = idOf(annotationId);
  return id.empty() ? nullptr : lookUp(annotationMutex_, annotations_, id);
}

std::shared_ptr<KelvoWhiteboardImpl> KelvoEngineImpl::findWhiteboard(const std::string& whiteboardId) {
  std::lock_guard<std::mutex> lock(whiteboardMutex_);
  auto found = whiteboards_.find(whiteboardId);
  return found != whiteboards_.end() ? found->second : nullptr;
}

std::shared_ptr<KelvoAnnotationImpl> KelvoEngineImpl::findAnnotation(const std::string& annotationId) {
  std::lock_guard<std::mutex> lock(annotationMutex_);
  auto found = annotations_.find(annotationId);
  return found != annotations_.end() ? found->second : nullptr;
}

int KelvoEngineImpl::findObjectTypeByChannelId(const std::string& channelId, std::string& identity) {
  if (findByChannel(annotationMutex_, annotations_, channelId, identity)) {
    return kFoundAnnotation;
  }
  if (findByChannel(whiteboardMutex_, whiteboards_, channelId, identity)) {
    return kFoundWhiteboard;
  }
  return kFoundNone;
}

}  // namespace kelvo

/*
 * Implements the SDK engine, which keeps its whiteboard and annotation objects in two
 * KelvoObjectMaps keyed by id and built through createObject. The signal handler and its channel
 * sink carry traffic between the host's channel and these objects, and findObjectTypeByChannelId
 * lets a push be routed to an object by its channel id. Teardown runs endLibraryWork, then
 * joinHostThreads, then frees the taken-out objects and finally the handler. When the teardown is
 * handed to another thread, cutOffFromHost runs first on the calling thread. The sessions are
 * ended outside the map mutexes because each session's teardown waits for its threads.
 */
#include "engine/KelvoEngineImpl.h"

#include "codes/KelvoTextChecks.h"
#include "common/KelvoApiGuard.h"
#include "common/KelvoLog.h"
#include "engine/KelvoAnnotationImpl.h"
#include "session/KelvoChannelIdSlot.h"
#include "engine/KelvoVersion.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "resources/OrvaneCacheMgr.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionWhiteboard.h"
#include "signal/KelvoChannelSink.h"
#include "signal/KelvoSignalHandler.h"
#include "signal/KelvoSinkRegistrations.h"

namespace kelvo {

namespace {

// A null id becomes empty. usableId refuses an empty id, and the getters answer it with null
// without taking a lock.
std::string idOf(const char* id) { return id != nullptr ? id : ""; }

// An id an object can be made under: not empty, and UTF-8 (it goes into every request's tag).
bool usableId(const std::string& id, const char* what) {
  if (id.empty()) {
    return false;
  }
  if (!isUtf8Text(id)) {
    KELVO_LOG(LS_WARNING) << "KelvoEngineImpl: a " << what << " id that is not UTF-8 is refused";
    return false;
  }
  return true;
}

// The object under id, made from config with the engine's cache and signal handler on first use;
// null for an id that is not usable.
template <class Object, class Config>
Object* createObject(KelvoObjectMap<Object>& objects, const char* id, const char* what, const Config& config,
                     const std::shared_ptr<orvane::OrvaneCacheMgr>& cacheMgr, KelvoSignalHandler* handler) {
  // Example: a first create with id "wb1" builds the object from this config. A second create with
  // "wb1" returns that same object, and its config is not used.
  const std::string key = idOf(id);
  if (!usableId(key, what)) {
    return nullptr;
  }
  return objects.createOrGet(key, [&] {
    // This runs outside the map's mutex. The handler is set before createOrGet publishes the
    // object, so find and findId never see an object without one.
    auto object = std::make_shared<Object>(config, cacheMgr);
    object->setSignalHandler(handler);
    return object;
  });
}

// The key of the first object whose channel id is channelId; each channel id is read under its
// session's lock while the map's mutex is held.
template <class Map>
bool findByChannel(Map& map, const std::string& channelId, std::string& identity) {
  // For each object in id order, the slot's channel id is copied and compared until one matches.
  // On no match, identity is left as it was.
  return map.findId([&channelId](auto& object) { return object.channelIdSlot().copy() == channelId; }, identity);
}

}  // namespace

KelvoEngineImpl::KelvoEngineImpl() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl ctor, version : " << kKelvoSdkVersion;
  // The handler is made first because the sink is built on the handler's raw pointer.
  handler_ = std::make_shared<KelvoSignalHandler>(this);
  sink_ = KelvoChannelSink::make(handler_.get());
  cacheMgr_ = std::make_shared<orvane::OrvaneCacheMgr>();
}

KelvoEngineImpl::~KelvoEngineImpl() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl dtor";
  // After a handed-off teardown, both steps have already run, and endLibraryWork returns at once.
  guardApiVoid("KelvoEngineImpl dtor", [this] {
    endLibraryWork();
    joinHostThreads();
    // The objects are freed after their notification threads are joined and before the handler,
    // whose raw pointer each session was given through setSignalHandler.
    endingWhiteboards_.clear();
    endingAnnotations_.clear();
    handler_.reset();
  });
}

void KelvoEngineImpl::endLibraryWork() {
  // Catches the destructor's call after a handed-off teardown has already done this step.
  if (libraryWorkEnded_) {
    return;
  }
  libraryWorkEnded_ = true;
  // Detaching comes first, so no new request enters the channel while the sessions are ended
  // below.
  detachFromHost();
  KelvoChannelSink::closeAndRetire(sink_);
  // Taken out under their locks (a session joining meanwhile looks the channels up in them) and
  // ended outside them (a session's teardown waits for its threads).
  endingWhiteboards_ = whiteboards_.takeAll();
  endingAnnotations_ = annotations_.takeAll();
  for (const auto& [id, whiteboard] : endingWhiteboards_) {
    whiteboard->session()->endLibraryWork();
  }
  for (const auto& [id, annotation] : endingAnnotations_) {
    annotation->session()->endLibraryWork();
  }
  // The cache is released only after every session's library work has ended. From here on,
  // setCachePath answers kKelvoMissing.
  cacheMgr_.reset();
}

void KelvoEngineImpl::joinHostThreads() {
  // Only objects taken out by endLibraryWork are joined. If that step has not run, both lists are
  // empty and nothing is joined.
  for (const auto& [id, whiteboard] : endingWhiteboards_) {
    whiteboard->session()->joinNotifyThread();
  }
  for (const auto& [id, annotation] : endingAnnotations_) {
    annotation->session()->joinNotifyThread();
  }
}

void KelvoEngineImpl::detachFromHost() { replaceChannel(nullptr); }

void KelvoEngineImpl::cutOffFromHost() {
  detachFromHost();
  // all() copies the objects out, so stopCallingHost runs outside the map mutex. The objects stay
  // in the maps for endLibraryWork to take later.
  for (const auto& whiteboard : whiteboards_.all()) {
    whiteboard->session()->stopCallingHost();
  }
  for (const auto& annotation : annotations_.all()) {
    annotation->session()->stopCallingHost();
  }
}

void KelvoEngineImpl::replaceChannel(IKelvoSignalChannel* channel) {
  // The handler hands back the channel it replaced. Example: the host sets A, then B. previous is
  // A, so the sink is withdrawn from A if A still holds it, and setSignalChannel then hands the
  // sink to B. Setting A twice in a row withdraws nothing.
  IKelvoSignalChannel* previous = handler_->setSignalChannel(channel);
  // A replaced channel must not keep delivering into this engine; one the host has handed to
  // another engine meanwhile keeps that engine's sink.
  if (previous != nullptr && previous != channel) {
    KelvoSinkRegistrations::withdrawIfHeld(previous, sink_);
  }
}

int KelvoEngineImpl::setSignalChannel(IKelvoSignalChannel* channel) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::setSignalChannel, signalChannel: "
                          << static_cast<const void*>(channel);
  return guardApiCode("KelvoEngineImpl::setSignalChannel", [&] {
    replaceChannel(channel);
    // A null channel only clears the old one, since there is nothing to hand the sink to.
    if (channel != nullptr) {
      KelvoSinkRegistrations::handOver(channel, sink_);
    }
    return static_cast<int>(kKelvoOk);
  });
}

int KelvoEngineImpl::setCachePath(const char* path) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::setCachePath, path: " << kelvoTextOr(path, "nullptr");
  if (path == nullptr) {
    return kKelvoInvalidParam;
  }
  // cacheMgr_ is null once endLibraryWork has run.
  if (cacheMgr_ == nullptr) {
    return kKelvoMissing;
  }
  return guardApiCode("KelvoEngineImpl::setCachePath", [&] {
    cacheMgr_->setLocalTempPath(path);
    return static_cast<int>(kKelvoOk);
  });
}

IKelvoWhiteboard* KelvoEngineImpl::createWhiteboard(WBConfig config) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::createWhiteboard, whiteboardId: "
                          << kelvoTextOr(config.whiteboardId, "nullptr") << "," << config.width << "x"
                          << config.height;
  const auto none = static_cast<IKelvoWhiteboard*>(nullptr);
  // Returns null for a null, empty or non-UTF-8 id, or when building throws. An object already
  // under the id is returned as it is.
  return guardApi("KelvoEngineImpl::createWhiteboard", none, [&]() -> IKelvoWhiteboard* {
    return createObject(whiteboards_, config.whiteboardId, "whiteboard", config, cacheMgr_, handler_.get());
  });
}

IKelvoAnnotation* KelvoEngineImpl::createAnnotation(AnnoConfig config) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::createAnnotation, annotationId: "
                          << kelvoTextOr(config.annotationId, "nullptr") << "," << (config.recvMode ? "1" : "0");
  const auto none = static_cast<IKelvoAnnotation*>(nullptr);
  return guardApi("KelvoEngineImpl::createAnnotation", none, [&]() -> IKelvoAnnotation* {
    return createObject(annotations_, config.annotationId, "annotation", config, cacheMgr_, handler_.get());
  });
}

IKelvoWhiteboard* KelvoEngineImpl::getWhiteboard(const char* whiteboardId) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::getWhiteboard, whiteboardId: " << kelvoTextOr(whiteboardId, "nullptr");
  return guardApi("KelvoEngineImpl::getWhiteboard", static_cast<IKelvoWhiteboard*>(nullptr),
                  [&]() -> IKelvoWhiteboard* {
                    const std::string id = idOf(whiteboardId);
                    // Returns null also while the object is still being built, and after the
                    // teardown has taken the maps.
                    return id.empty() ? nullptr : whiteboards_.find(id).get();
                  });
}

IKelvoAnnotation* KelvoEngineImpl::getAnnotation(const char* annotationId) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoEngineImpl::getAnnotation, annotationId: " << kelvoTextOr(annotationId, "nullptr");
  return guardApi("KelvoEngineImpl::getAnnotation", static_cast<IKelvoAnnotation*>(nullptr),
                  [&]() -> IKelvoAnnotation* {
                    const std::string id = idOf(annotationId);
                    return id.empty() ? nullptr : annotations_.find(id).get();
                  });
}

std::shared_ptr<KelvoWhiteboardImpl> KelvoEngineImpl::findWhiteboard(const std::string& whiteboardId) {
  return whiteboards_.find(whiteboardId);
}

std::shared_ptr<KelvoAnnotationImpl> KelvoEngineImpl::findAnnotation(const std::string& annotationId) {
  return annotations_.find(annotationId);
}

int KelvoEngineImpl::findObjectTypeByChannelId(const std::string& channelId, std::string& identity) {
  // Annotations are searched first. If an annotation and a whiteboard share a channel id, the
  // annotation is reported and the whiteboard map is never locked.
  if (findByChannel(annotations_, channelId, identity)) {
    return kFoundAnnotation;
  }
  if (findByChannel(whiteboards_, channelId, identity)) {
    return kFoundWhiteboard;
  }
  return kFoundNone;
}

}  // namespace kelvo

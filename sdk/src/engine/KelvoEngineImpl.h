// The SDK engine object: the whiteboard and annotation objects by id (one map and one mutex per
// kind, never held together, never held while an object is built), the signal handler with the
// sink registered at the host's channel, and the resource cache shared by all objects of this
// engine. No method lets an exception out: it becomes an error line and the failure result.
#pragma once

#include "engine/KelvoObjectMap.h"

#include <zorviwhiteboard/IKelvoEngine.h>

#include <memory>
#include <string>

namespace orvane {
class OrvaneCacheMgr;
}

namespace kelvo {

class KelvoAnnotationImpl;
class KelvoChannelSink;
class KelvoSignalHandler;
class KelvoWhiteboardImpl;

// Results of findObjectTypeByChannelId.
inline constexpr int kFoundAnnotation = 1;
inline constexpr int kFoundWhiteboard = 0;
inline constexpr int kFoundNone = -1;

class KelvoEngineImpl final : public IKelvoEngine {
 public:
  KelvoEngineImpl();
  // endLibraryWork, then joinHostThreads, then the objects and the handler are freed.
  ~KelvoEngineImpl() override;
  KelvoEngineImpl(const KelvoEngineImpl&) = delete;
  KelvoEngineImpl& operator=(const KelvoEngineImpl&) = delete;

  int setSignalChannel(IKelvoSignalChannel* channel) override;
  int setCachePath(const char* path) override;
  IKelvoWhiteboard* createWhiteboard(WBConfig config) override;
  IKelvoAnnotation* createAnnotation(AnnoConfig config) override;
  IKelvoWhiteboard* getWhiteboard(const char* whiteboardId) override;
  IKelvoAnnotation* getAnnotation(const char* annotationId) override;

  // The object whose session is on channelId: kFoundAnnotation (annotations are searched first)
  // or kFoundWhiteboard with its id in identity, else kFoundNone with identity unchanged. Takes
  // the annotation mutex, then the whiteboard mutex, one at a time.
  int findObjectTypeByChannelId(const std::string& channelId, std::string& identity);

  // The first step of the teardown, also run on its own when the rest of it is handed to another
  // thread: the channel is cleared (no request is inside it or will enter it once this returns,
  // except one on the calling thread) and the engine's sink withdrawn from it while the channel
  // still holds it.
  void detachFromHost();
  // The same, for a teardown handed to a thread of its own: also no host callback of any object
  // starts from here on and the host's view proxies are no longer called, so the host may let go
  // of its objects once the destroy has returned.
  void cutOffFromHost();
  // The teardown's first step, the library's own work: detaches from the host, closes the sink
  // (waiting for deliveries in progress on other threads), takes the objects out of the maps and
  // ends every session's library work (window, engine, sequence loop, view, render proxy, cache),
  // then lets go of the cache. It may wait for a call to the host's channel or view proxy that a
  // library thread is making, never for a host callback. Runs once.
  void endLibraryWork();
  // The second step: joins every session's notification thread, which may be inside a host
  // callback (the one that destroyed this engine, say). Every other notification is dropped by
  // then. After endLibraryWork only.
  void joinHostThreads();

  // The objects by identity for the signalling adaptor's entries (null when there is none). The
  // shared pointer keeps the object alive for the delivery even if the maps are cleared meanwhile.
  std::shared_ptr<KelvoWhiteboardImpl> findWhiteboard(const std::string& whiteboardId);
  std::shared_ptr<KelvoAnnotationImpl> findAnnotation(const std::string& annotationId);

 private:
  // Clears the handler's channel (or replaces it) and withdraws this engine's sink from the
  // channel it had, when that channel still holds it.
  void replaceChannel(IKelvoSignalChannel* channel);

  std::shared_ptr<KelvoSignalHandler> handler_;
  KelvoChannelSink* sink_;  // retired, not freed, when the engine goes
  KelvoObjectMap<KelvoAnnotationImpl> annotations_;
  KelvoObjectMap<KelvoWhiteboardImpl> whiteboards_;
  std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr_;
  // The objects taken out of the maps by the teardown; freed with the engine.
  bool libraryWorkEnded_ = false;
  KelvoObjectMap<KelvoAnnotationImpl>::Map endingAnnotations_;
  KelvoObjectMap<KelvoWhiteboardImpl>::Map endingWhiteboards_;
};

}  // namespace kelvo

// The SDK engine object: the whiteboard and annotation objects by id (one map and one mutex per
// kind, never held together), the signal handler with the sink registered at the host's channel,
// and the resource cache shared by all objects of this engine.
#pragma once

#include <zorviwhiteboard/IKelvoEngine.h>

#include <map>
#include <memory>
#include <mutex>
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
  // Withdraws the sink from the channel and waits for deliveries in progress before anything is
  // released; then the objects, the cache and the handler go.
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

  // The objects by identity for the signalling adaptor's entries (null when there is none). The
  // shared pointer keeps the object alive for the delivery even if the maps are cleared meanwhile.
  std::shared_ptr<KelvoWhiteboardImpl> findWhiteboard(const std::string& whiteboardId);
  std::shared_ptr<KelvoAnnotationImpl> findAnnotation(const std::string& annotationId);

 private:
  std::shared_ptr<KelvoSignalHandler> handler_;
  KelvoChannelSink* sink_;  // retired, not freed, when the engine goes
  std::mutex annotationMutex_;
  std::mutex whiteboardMutex_;
  std::map<std::string, std::shared_ptr<KelvoAnnotationImpl>> annotations_;
  std::map<std::string, std::shared_ptr<KelvoWhiteboardImpl>> whiteboards_;
  std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr_;
};

}  // namespace kelvo

// The public whiteboard object: owns a KelvoSessionWhiteboard and forwards every slot to it (see
// KelvoSessionObjectBase.h).
#pragma once

#include "engine/KelvoSessionObjectBase.h"

#include <memory>

namespace orvane {
class OrvaneCacheMgr;
}

namespace kelvo {

class KelvoSessionWhiteboard;

class KelvoWhiteboardImpl final : public KelvoSessionObjectBase<IKelvoWhiteboard, KelvoSessionWhiteboard> {
 public:
  // Makes the session from the record's id and size and initialises it as a whiteboard.
  KelvoWhiteboardImpl(WBConfig config, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr);
  // Takes a session that is already made and initialised.
  explicit KelvoWhiteboardImpl(std::unique_ptr<KelvoSessionWhiteboard> session);
  ~KelvoWhiteboardImpl() override;

  using KelvoSessionObjectBase<IKelvoWhiteboard, KelvoSessionWhiteboard>::createDoc;
  int setCallback(IKelvoWhiteboardCallback* callback) override;
  int clearContents(bool curPage, uint32_t clearType) override;
  int setOption(uint32_t option, void* value, uint32_t size) override;
  int startShareVision() override;
  int stopShareVision() override;
  int startFollowVision() override;
  int stopFollowVision() override;
  int resetVision() override;
  int snapshot(int32_t kind, const char* outputDir) override;
  int setBackgroundColor(float r, float g, float b, float a) override;
  int insertImage(const char* path, uint32_t pageIndex, const char* url) override;
  int insertImage(const char* path, const char* url) override;
  int createDoc(const char* docId, KelvoDocDesc desc, bool switchTo) override;
  int saveDocToThumbImages(const char* docId, const char* outputDir) override;
  int onPdfLoadComplete(const char* fileId, const float* sizes, size_t count) override;
  int onPdfSnapshotComplete(const char* fileId, const char* path) override;

  // The board size a join response carries (signalling adaptor entry).
  int onJoinConfig(int32_t width, int32_t height);
};

}  // namespace kelvo

// The public whiteboard object (see KelvoSessionObjectBase.h for what it answers today).
#pragma once

#include "engine/KelvoSessionObjectBase.h"

#include <memory>

namespace orvane {
class OrvaneCacheMgr;
}

namespace kelvo {

class KelvoWhiteboardImpl final : public KelvoSessionObjectBase<IKelvoWhiteboard> {
 public:
  KelvoWhiteboardImpl(WBConfig config, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr);
  ~KelvoWhiteboardImpl() override;

  int setCallback(IKelvoWhiteboardCallback*) override { return kKelvoNoEngine; }
  int clearContents(bool, uint32_t) override { return kKelvoNoEngine; }
  int setOption(uint32_t, void*, uint32_t) override { return kKelvoNoEngine; }
  int startShareVision() override { return kKelvoNoEngine; }
  int stopShareVision() override { return kKelvoNoEngine; }
  int startFollowVision() override { return kKelvoNoEngine; }
  int stopFollowVision() override { return kKelvoNoEngine; }
  int resetVision() override { return kKelvoNoEngine; }
  int snapshot(int32_t, const char*) override { return kKelvoNoEngine; }
  int setBackgroundColor(float, float, float, float) override { return kKelvoNoEngine; }
  int insertImage(const char*, uint32_t, const char*) override { return kKelvoNoEngine; }
  int insertImage(const char*, const char*) override { return kKelvoNoEngine; }
  using KelvoSessionObjectBase<IKelvoWhiteboard>::createDoc;
  int createDoc(const char*, KelvoDocDesc, bool) override { return kKelvoNoEngine; }
  int saveDocToThumbImages(const char*, const char*) override { return kKelvoNoEngine; }
  int onPdfLoadComplete(const char*, const float*, size_t) override { return kKelvoNoEngine; }
  int onPdfSnapshotComplete(const char*, const char*) override { return kKelvoNoEngine; }

  // The board size a join response carries (signalling adaptor entry).
  int onJoinConfig(int32_t /*width*/, int32_t /*height*/) { return kKelvoOk; }

 private:
  std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr_;
};

}  // namespace kelvo

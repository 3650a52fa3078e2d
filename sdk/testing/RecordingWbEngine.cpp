// The whiteboard engine as the facade tests see it: every operation is recorded under its name
// and answers with the scripted result; setOption also records the option number and, for a
// 4-byte value, the value. The engine keeps the sink it was made with so a test can report
// through it.
#include "RecordingEngine.h"

#include "engine/IOrvaneWbEngine.h"
#include "foundation/IOrvaneRenderProxy.h"

#include <cstring>

using kelvo::testing::RecordingEngine;

namespace kelvo::testing {

namespace {

class RecordingWbEngine final : public IOrvaneWbEngine {
 public:
  explicit RecordingWbEngine(IOrvaneWbEngineSink* sink) : sink_(sink) {}
  IOrvaneWbEngineSink* sink() const { return sink_; }

  int onWhiteboardJoined(std::string, std::string) override {
    RecordingEngine::instance().record("onWhiteboardJoined", {});
    return RecordingEngine::instance().resultOf("onWhiteboardJoined");
  }
  int onWhiteboardLeft(int) override {
    RecordingEngine::instance().record("onWhiteboardLeft", {});
    return RecordingEngine::instance().resultOf("onWhiteboardLeft");
  }
  int onWhiteboardSynced(bool) override {
    RecordingEngine::instance().record("onWhiteboardSynced", {});
    return RecordingEngine::instance().resultOf("onWhiteboardSynced");
  }
  int onDataReceived(unsigned char*, int) override {
    RecordingEngine::instance().record("onDataReceived", {});
    return RecordingEngine::instance().resultOf("onDataReceived");
  }
  int onDataListReceived(OrvaneWbDataType, std::vector<std::string>) override {
    RecordingEngine::instance().record("onDataListReceived", {});
    return RecordingEngine::instance().resultOf("onDataListReceived");
  }
  int onDataClearReceived(OrvaneClearReqType, OrvaneClearReqType, std::string, orvane::UserID, std::vector<std::string>) override {
    RecordingEngine::instance().record("onDataClearReceived", {});
    return RecordingEngine::instance().resultOf("onDataClearReceived");
  }
  int setDataObserver(IOrvaneWbDataObserver*) override {
    RecordingEngine::instance().record("setDataObserver", {});
    return RecordingEngine::instance().resultOf("setDataObserver");
  }
  int setUserName(orvane::UserID, const char*) override {
    RecordingEngine::instance().record("setUserName", {});
    return RecordingEngine::instance().resultOf("setUserName");
  }
  int loadWhiteBoard(const char*) override {
    RecordingEngine::instance().record("loadWhiteBoard", {});
    return RecordingEngine::instance().resultOf("loadWhiteBoard");
  }
  int saveWhiteBoard(const char*) override {
    RecordingEngine::instance().record("saveWhiteBoard", {});
    return RecordingEngine::instance().resultOf("saveWhiteBoard");
  }
  int clearWhiteBoard(bool, OrvaneClearReqType) override {
    RecordingEngine::instance().record("clearWhiteBoard", {});
    return RecordingEngine::instance().resultOf("clearWhiteBoard");
  }
  int clearUserShapeObj(orvane::UserID, bool, OrvaneShapeObjType) override {
    RecordingEngine::instance().record("clearUserShapeObj", {});
    return RecordingEngine::instance().resultOf("clearUserShapeObj");
  }
  int clearFileShapeObj(std::string, OrvaneShapeObjType) override {
    RecordingEngine::instance().record("clearFileShapeObj", {});
    return RecordingEngine::instance().resultOf("clearFileShapeObj");
  }
  int addWhiteBoardView(std::string) override {
    RecordingEngine::instance().record("addWhiteBoardView", {});
    return RecordingEngine::instance().resultOf("addWhiteBoardView");
  }
  int removeWhiteBoardView(std::string) override {
    RecordingEngine::instance().record("removeWhiteBoardView", {});
    return RecordingEngine::instance().resultOf("removeWhiteBoardView");
  }
  int addWhiteBoardView(void*) override {
    RecordingEngine::instance().record("addWhiteBoardView", {});
    return RecordingEngine::instance().resultOf("addWhiteBoardView");
  }
  int removeWhiteBoardView(void*) override {
    RecordingEngine::instance().record("removeWhiteBoardView", {});
    return RecordingEngine::instance().resultOf("removeWhiteBoardView");
  }
  int addExternalRender() override {
    RecordingEngine::instance().record("addExternalRender", {});
    return RecordingEngine::instance().resultOf("addExternalRender");
  }
  int removeExternalRender() override {
    RecordingEngine::instance().record("removeExternalRender", {});
    return RecordingEngine::instance().resultOf("removeExternalRender");
  }
  int setWhiteboardViewSize(OvSize) override {
    RecordingEngine::instance().record("setWhiteboardViewSize", {});
    return RecordingEngine::instance().resultOf("setWhiteboardViewSize");
  }
  int setWhiteboardViewZoomRatio(float) override {
    RecordingEngine::instance().record("setWhiteboardViewZoomRatio", {});
    return RecordingEngine::instance().resultOf("setWhiteboardViewZoomRatio");
  }
  int setWhiteboardViewZoomRatioWithTranslate(float, float, float) override {
    RecordingEngine::instance().record("setWhiteboardViewZoomRatioWithTranslate", {});
    return RecordingEngine::instance().resultOf("setWhiteboardViewZoomRatioWithTranslate");
  }
  int updateWhiteboardViewWithOffset(float, float) override {
    RecordingEngine::instance().record("updateWhiteboardViewWithOffset", {});
    return RecordingEngine::instance().resultOf("updateWhiteboardViewWithOffset");
  }
  int updateWhiteboardViewWithScale(float, OvPoint) override {
    RecordingEngine::instance().record("updateWhiteboardViewWithScale", {});
    return RecordingEngine::instance().resultOf("updateWhiteboardViewWithScale");
  }
  int focusOnWhiteboardViewPoint(OvPoint) override {
    RecordingEngine::instance().record("focusOnWhiteboardViewPoint", {});
    return RecordingEngine::instance().resultOf("focusOnWhiteboardViewPoint");
  }
  int resetWhiteboardToInitPos() override {
    RecordingEngine::instance().record("resetWhiteboardToInitPos", {});
    return RecordingEngine::instance().resultOf("resetWhiteboardToInitPos");
  }
  int setWhiteboardMinScale(float) override {
    RecordingEngine::instance().record("setWhiteboardMinScale", {});
    return RecordingEngine::instance().resultOf("setWhiteboardMinScale");
  }
  int setWhiteboardMaxScale(float) override {
    RecordingEngine::instance().record("setWhiteboardMaxScale", {});
    return RecordingEngine::instance().resultOf("setWhiteboardMaxScale");
  }
  int setViewBaseScale(float) override {
    RecordingEngine::instance().record("setViewBaseScale", {});
    return RecordingEngine::instance().resultOf("setViewBaseScale");
  }
  int setViewBaseScaleWithTranslate(float, float, float) override {
    RecordingEngine::instance().record("setViewBaseScaleWithTranslate", {});
    return RecordingEngine::instance().resultOf("setViewBaseScaleWithTranslate");
  }
  int setViewBaseMinScale(float) override {
    RecordingEngine::instance().record("setViewBaseMinScale", {});
    return RecordingEngine::instance().resultOf("setViewBaseMinScale");
  }
  int setViewBaseMaxScale(float) override {
    RecordingEngine::instance().record("setViewBaseMaxScale", {});
    return RecordingEngine::instance().resultOf("setViewBaseMaxScale");
  }
  int getWhiteboardViewInfo(OvPoint&, OvSize&, float&) override {
    RecordingEngine::instance().record("getWhiteboardViewInfo", {});
    return RecordingEngine::instance().resultOf("getWhiteboardViewInfo");
  }
  int getWhiteboardScaleRange(float&, float&) override {
    RecordingEngine::instance().record("getWhiteboardScaleRange", {});
    return RecordingEngine::instance().resultOf("getWhiteboardScaleRange");
  }
  int getWhiteboardInitPos(OvPoint&, float&) override {
    RecordingEngine::instance().record("getWhiteboardInitPos", {});
    return RecordingEngine::instance().resultOf("getWhiteboardInitPos");
  }
  int getViewBaseScaleRange(float&, float&) override {
    RecordingEngine::instance().record("getViewBaseScaleRange", {});
    return RecordingEngine::instance().resultOf("getViewBaseScaleRange");
  }
  int startVisionShare() override {
    RecordingEngine::instance().record("startVisionShare", {});
    return RecordingEngine::instance().resultOf("startVisionShare");
  }
  int stopVisionShare() override {
    RecordingEngine::instance().record("stopVisionShare", {});
    return RecordingEngine::instance().resultOf("stopVisionShare");
  }
  int startVisionFollow() override {
    RecordingEngine::instance().record("startVisionFollow", {});
    return RecordingEngine::instance().resultOf("startVisionFollow");
  }
  int stopVisionFollow() override {
    RecordingEngine::instance().record("stopVisionFollow", {});
    return RecordingEngine::instance().resultOf("stopVisionFollow");
  }
  int syncVision() override {
    RecordingEngine::instance().record("syncVision", {});
    return RecordingEngine::instance().resultOf("syncVision");
  }
  int refresh() override {
    RecordingEngine::instance().record("refresh", {});
    return RecordingEngine::instance().resultOf("refresh");
  }
  int addToolboxView(void*) override {
    RecordingEngine::instance().record("addToolboxView", {});
    return RecordingEngine::instance().resultOf("addToolboxView");
  }
  int removeToolboxView(void*) override {
    RecordingEngine::instance().record("removeToolboxView", {});
    return RecordingEngine::instance().resultOf("removeToolboxView");
  }
  int onRenderSurfaceReady(void*) override {
    RecordingEngine::instance().record("onRenderSurfaceReady", {});
    return RecordingEngine::instance().resultOf("onRenderSurfaceReady");
  }
  int onRenderSurfaceDestroyed(void*) override {
    RecordingEngine::instance().record("onRenderSurfaceDestroyed", {});
    return RecordingEngine::instance().resultOf("onRenderSurfaceDestroyed");
  }
  int onPdfLoadComplete(const std::string&, std::vector<OvSize>) override {
    RecordingEngine::instance().record("onPdfLoadComplete", {});
    return RecordingEngine::instance().resultOf("onPdfLoadComplete");
  }
  int onPdfSnapshotComplete(const std::string&, const std::string&) override {
    RecordingEngine::instance().record("onPdfSnapshotComplete", {});
    return RecordingEngine::instance().resultOf("onPdfSnapshotComplete");
  }
  int setWhiteboardFile(std::vector<std::string>) override {
    RecordingEngine::instance().record("setWhiteboardFile", {});
    return RecordingEngine::instance().resultOf("setWhiteboardFile");
  }
  int addWhiteboardFile(std::string, std::string, OrvaneWhiteboardFile) override {
    RecordingEngine::instance().record("addWhiteboardFile", {});
    return RecordingEngine::instance().resultOf("addWhiteboardFile");
  }
  int removeWhiteboardFile(std::string) override {
    RecordingEngine::instance().record("removeWhiteboardFile", {});
    return RecordingEngine::instance().resultOf("removeWhiteboardFile");
  }
  int updateWhiteboardFile(std::string, OrvaneWhiteboardFile) override {
    RecordingEngine::instance().record("updateWhiteboardFile", {});
    return RecordingEngine::instance().resultOf("updateWhiteboardFile");
  }
  int switchWhiteboardFile(std::string) override {
    RecordingEngine::instance().record("switchWhiteboardFile", {});
    return RecordingEngine::instance().resultOf("switchWhiteboardFile");
  }
  int saveWhiteboardFile(std::string, std::string, OrvaneSnapshotMode) override {
    RecordingEngine::instance().record("saveWhiteboardFile", {});
    return RecordingEngine::instance().resultOf("saveWhiteboardFile");
  }
  int copyWhiteboardFilePage(std::string, uint32_t, std::string, uint32_t, bool) override {
    RecordingEngine::instance().record("copyWhiteboardFilePage", {});
    return RecordingEngine::instance().resultOf("copyWhiteboardFilePage");
  }
  uint32_t getWhiteboardFileCount() override {
    RecordingEngine::instance().record("getWhiteboardFileCount", {});
    return 0;
  }
  std::string getWhiteboardFileId(uint32_t) override {
    RecordingEngine::instance().record("getWhiteboardFileId", {});
    return {};
  }
  std::string getCurrentWhiteboardFileId() override {
    RecordingEngine::instance().record("getCurrentWhiteboardFileId", {});
    return {};
  }
  OrvaneWhiteboardFileInfo getWhiteboardFileInfo(std::string) override {
    RecordingEngine::instance().record("getWhiteboardFileInfo", {});
    return {};
  }
  int setOption(OrvaneEngineOptionType type, void* value, uint32_t size) override {
    int32_t number = 0;
    if (value != nullptr && size == sizeof(number)) {
      std::memcpy(&number, value, sizeof(number));
    }
    RecordingEngine::instance().record("setOption", {std::to_string(type), std::to_string(number), std::to_string(size)});
    return RecordingEngine::instance().resultOf("setOption");
  }
  int getOption(OrvaneEngineOptionType, void*, uint32_t) override {
    RecordingEngine::instance().record("getOption", {});
    return RecordingEngine::instance().resultOf("getOption");
  }
  int getWbExternalController(IOrvaneWbExternalController**) override {
    RecordingEngine::instance().record("getWbExternalController", {});
    return RecordingEngine::instance().resultOf("getWbExternalController");
  }
  int onPullExtRenderData(orvane::OvImgFormat&, unsigned char*, uint32_t&) override {
    RecordingEngine::instance().record("onPullExtRenderData", {});
    return RecordingEngine::instance().resultOf("onPullExtRenderData");
  }
  int onVisionDataMsg(std::string) override {
    RecordingEngine::instance().record("onVisionDataMsg", {});
    return RecordingEngine::instance().resultOf("onVisionDataMsg");
  }

 private:
  IOrvaneWbEngineSink* sink_;
};

}  // namespace

IOrvaneWbEngineSink* sinkOf(IOrvaneWbEngine* engine) {
  return engine != nullptr ? static_cast<RecordingWbEngine*>(engine)->sink() : nullptr;
}

}  // namespace kelvo::testing

// A null engine when "createOrvaneWbEngine" is scripted to -1.
IOrvaneWbEngine* createOrvaneWbEngine(OrvaneWbEngineConfig& config, orvane::OrvaneCacheMgr* cacheMgr,
                                      IOrvaneRenderProxy* renderProxy, IOrvaneWbEngineSink* sink) {
  RecordingEngine::instance().record("createOrvaneWbEngine",
                                     {config.id != nullptr ? config.id : "(null)", kelvo::testing::pointerText(cacheMgr),
                                      kelvo::testing::pointerText(renderProxy), kelvo::testing::pointerText(sink)});
  if (RecordingEngine::instance().resultOf("createOrvaneWbEngine") == -1) {
    return nullptr;
  }
  return new kelvo::testing::RecordingWbEngine(sink);
}

void destroyOrvaneWbEngine(IOrvaneWbEngine*& engine) {
  RecordingEngine::instance().record("destroyOrvaneWbEngine", {kelvo::testing::pointerText(engine)});
  delete engine;
  engine = nullptr;
}

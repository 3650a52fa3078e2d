// The whiteboard engine of one SDK session: joining and messages, views and renders, the view
// transform, documents and options. Made by createOrvaneWbEngine, which also initialises it, and
// released with destroyOrvaneWbEngine. Operations that change the whiteboard move themselves onto
// the engine's work thread when called on another thread and then return 0 at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controller/OrvaneWbControllerTypes.h"
#include "drawing/OvGeometry.h"
#include "engine/IOrvaneWbDataObserver.h"
#include "engine/IOrvaneWbEngineSink.h"
#include "engine/OrvaneWbEngineTypes.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"
#include "resources/OvImgFormat.h"

class IOrvaneRenderProxy;
class IOrvaneWbExternalController;
namespace orvane {
class OrvaneCacheMgr;
}

class IOrvaneWbEngine {
public:
    // Joining, receiving and sending.
    virtual int onWhiteboardJoined(std::string channelId, std::string nid) = 0;
    virtual int onWhiteboardLeft(int reason) = 0;
    virtual int onWhiteboardSynced(bool synced) = 0;
    virtual int onDataReceived(unsigned char* data, int length) = 0;
    virtual int onDataListReceived(OrvaneWbDataType type, std::vector<std::string> messages) = 0;
    virtual int onDataClearReceived(OrvaneClearReqType clearType, OrvaneClearReqType subType, std::string messageType,
                                    orvane::UserID user, std::vector<std::string> ids) = 0;
    virtual int setDataObserver(IOrvaneWbDataObserver* observer) = 0;
    virtual int setUserName(orvane::UserID user, const char* name) = 0;
    virtual int loadWhiteBoard(const char* path) = 0;
    virtual int saveWhiteBoard(const char* path) = 0;
    virtual int clearWhiteBoard(bool all, OrvaneClearReqType type) = 0;
    virtual int clearUserShapeObj(orvane::UserID user, bool send, OrvaneShapeObjType type) = 0;
    virtual int clearFileShapeObj(std::string fileId, OrvaneShapeObjType type) = 0;

    // Views and renders.
    virtual int addWhiteBoardView(std::string id) = 0;
    virtual int removeWhiteBoardView(std::string id) = 0;
    virtual int addWhiteBoardView(void* handle) = 0;
    virtual int removeWhiteBoardView(void* handle) = 0;
    virtual int addExternalRender() = 0;
    virtual int removeExternalRender() = 0;

    // View transform and vision.
    virtual int setWhiteboardViewSize(OvSize size) = 0;
    virtual int setWhiteboardViewZoomRatio(float ratio) = 0;
    virtual int setWhiteboardViewZoomRatioWithTranslate(float ratio, float tx, float ty) = 0;
    virtual int updateWhiteboardViewWithOffset(float dx, float dy) = 0;
    virtual int updateWhiteboardViewWithScale(float factor, OvPoint center) = 0;
    virtual int focusOnWhiteboardViewPoint(OvPoint point) = 0;
    virtual int resetWhiteboardToInitPos() = 0;
    virtual int setWhiteboardMinScale(float scale) = 0;
    virtual int setWhiteboardMaxScale(float scale) = 0;
    virtual int setViewBaseScale(float scale) = 0;
    virtual int setViewBaseScaleWithTranslate(float scale, float tx, float ty) = 0;
    virtual int setViewBaseMinScale(float factor) = 0;
    virtual int setViewBaseMaxScale(float factor) = 0;
    virtual int getWhiteboardViewInfo(OvPoint& offset, OvSize& size, float& scale) = 0;
    virtual int getWhiteboardScaleRange(float& min, float& max) = 0;
    virtual int getWhiteboardInitPos(OvPoint& position, float& scale) = 0;
    virtual int getViewBaseScaleRange(float& min, float& max) = 0;
    virtual int startVisionShare() = 0;
    virtual int stopVisionShare() = 0;
    virtual int startVisionFollow() = 0;
    virtual int stopVisionFollow() = 0;
    virtual int syncVision() = 0;
    virtual int refresh() = 0;
    virtual int addToolboxView(void* handle) = 0;
    virtual int removeToolboxView(void* handle) = 0;
    virtual int onRenderSurfaceReady(void* surface) = 0;
    virtual int onRenderSurfaceDestroyed(void* surface) = 0;

    // Documents.
    virtual int onPdfLoadComplete(const std::string& fileId, std::vector<OvSize> pageSizes) = 0;
    virtual int onPdfSnapshotComplete(const std::string& fileId, const std::string& path) = 0;
    virtual int setWhiteboardFile(std::vector<std::string> urls) = 0;
    virtual int addWhiteboardFile(std::string fileId, std::string name, OrvaneWhiteboardFile file) = 0;
    virtual int removeWhiteboardFile(std::string fileId) = 0;
    virtual int updateWhiteboardFile(std::string fileId, OrvaneWhiteboardFile file) = 0;
    virtual int switchWhiteboardFile(std::string fileId) = 0;
    virtual int saveWhiteboardFile(std::string fileId, std::string dir, OrvaneSnapshotMode mode) = 0;
    virtual int copyWhiteboardFilePage(std::string srcFileId, uint32_t srcPage, std::string dstFileId,
                                       uint32_t dstPage, bool send) = 0;
    virtual uint32_t getWhiteboardFileCount() = 0;
    virtual std::string getWhiteboardFileId(uint32_t index) = 0;
    virtual std::string getCurrentWhiteboardFileId() = 0;
    virtual OrvaneWhiteboardFileInfo getWhiteboardFileInfo(std::string fileId) = 0;

    // Options and the remaining entries.
    virtual int setOption(OrvaneEngineOptionType type, void* value, uint32_t size) = 0;
    virtual int getOption(OrvaneEngineOptionType type, void* value, uint32_t size) = 0;
    virtual int getWbExternalController(IOrvaneWbExternalController** out) = 0;
    virtual int onPullExtRenderData(orvane::OvImgFormat& format, unsigned char* data, uint32_t& size) = 0;
    virtual int onVisionDataMsg(std::string msg) = 0;

    virtual ~IOrvaneWbEngine() = default;

    // Process-wide configuration (the host's gray configuration): -4 and nothing stored for an
    // empty key (and, for the string form, an empty value), else 0.
    static int updateConfigStringValue(const char* key, const char* value);
    static int updateConfigBoolValue(const char* key, bool value);
};

// A new, initialised engine; null when it cannot be initialised. The sink and the render proxy
// are not owned and must outlive the engine; the configuration is copied.
IOrvaneWbEngine* createOrvaneWbEngine(OrvaneWbEngineConfig& config, orvane::OrvaneCacheMgr* cacheMgr,
                                      IOrvaneRenderProxy* renderProxy, IOrvaneWbEngineSink* sink);
// Deletes the engine (when not null) and sets the caller's pointer to null.
//
// Called from inside one of the engine's reports (a sink or data-observer call), or on the engine's
// work thread or a render's thread, it returns at once: the teardown runs on a thread of the
// engine's own, which first waits until the engine call that made the report has returned, and
// the process's exit waits for that teardown. A report that destroys its engine should therefore
// return promptly and make no further call on it; it must not wait for another thread that may be
// ending the process (returning from main, calling exit), because that exit waits for this report.
void destroyOrvaneWbEngine(IOrvaneWbEngine*& engine);

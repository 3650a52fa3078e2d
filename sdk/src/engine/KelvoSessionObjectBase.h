// The operations shared by the public whiteboard and annotation objects (slots 0 to 61).
//
// The sessions behind the objects are not part of the library yet, so every operation answers as
// a session without a whiteboard engine does: -11 for operations, null views and document
// records, an empty document id, zoom 1.0, page -1 of 0, tool kToolSelect, false for the
// undo and redo states. The channel id is kept (joining will write it).
#pragma once

#include "engine/KelvoChannelIdSlot.h"

#include <zorviwhiteboard/IKelvoObjects.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

class KelvoSignalHandler;

template <class Interface>
class KelvoSessionObjectBase : public Interface {
 public:
  explicit KelvoSessionObjectBase(std::string sessionId) : sessionId_(std::move(sessionId)) {}

  KelvoChannelIdSlot& channelIdSlot() { return channelId_; }

  // The signalling adaptor of the owning SDK engine; set once, right after construction.
  void setSignalHandler(KelvoSignalHandler* handler) { signalHandler_ = handler; }

  // Entries through which the signalling adaptor hands results and pushes to the session. Each
  // takes its own copies of the texts. Until the object owns a session they answer as a session
  // without a whiteboard engine does.
  int onMessageListRecv(const std::string& /*messageType*/, const std::vector<std::string>& /*messages*/) {
    return kKelvoNoEngine;
  }
  int onClearPushRecv(const std::string& /*clearType*/, const std::string& /*clearSubType*/,
                      const std::string& /*messageType*/, const std::string& /*userId*/,
                      const std::string& /*appId*/, const std::vector<std::string>& /*clearedIds*/) {
    return kKelvoNoEngine;
  }
  int onSequenceRecv(const std::string& /*messageType*/, int64_t /*sequence*/, int /*source*/) {
    return kKelvoNoEngine;
  }
  int onJoinResult(bool /*success*/, const std::string& /*channelId*/, const std::string& /*participantId*/) {
    return kKelvoNoEngine;
  }
  int onLeaveResult(bool /*success*/, int32_t /*reason*/) { return kKelvoNoEngine; }
  int onClearResult(bool /*success*/, int32_t /*clearType*/) { return kKelvoOk; }
  int onException(const SignalException& /*exception*/) { return kKelvoOk; }
  int onStopResult(bool /*success*/) { return kKelvoNoEngine; }
  int onUserInfoUpdate(const std::vector<KelvoUserInfo>& /*items*/) { return kKelvoOk; }
  int onSnapshotEnd(bool /*empty*/) { return kKelvoNoEngine; }
  int onCmdRecv(const std::string& /*from*/, const std::string& /*cmd*/, const std::string& /*data*/) {
    return kKelvoOk;
  }
  int onSendCmdResult(const std::string& /*data*/, bool /*success*/) { return kKelvoUnsupported; }

  int setUserInfo(KelvoUserParam) override { return kKelvoNoEngine; }
  int setRoleType(int32_t) override { return kKelvoNoEngine; }
  KelvoView* createView(void*, bool) override { return nullptr; }
  KelvoView* getView() override { return nullptr; }
  int destroyView() override { return kKelvoNoEngine; }
  int open(void*) override { return kKelvoNoEngine; }
  int open(const char*) override { return kKelvoNoEngine; }
  int close() override { return kKelvoNoEngine; }
  int reserved8() override { return kKelvoUnsupported; }
  int reserved9() override { return kKelvoUnsupported; }
  int setViewProxy(IKelvoViewProxy*) override { return kKelvoNoEngine; }
  int reserved11() override { return kKelvoOk; }
  int join(const char*) override { return kKelvoNoEngine; }
  int leave(int32_t) override { return kKelvoNoEngine; }
  int rejoin(const char*) override { return kKelvoNoEngine; }
  int setToolType(KelvoToolType) override { return kKelvoNoEngine; }
  int setLineWidth(uint32_t) override { return kKelvoNoEngine; }
  int setColor(float, float, float, float) override { return kKelvoNoEngine; }
  int setFillType(KelvoFillType) override { return kKelvoNoEngine; }
  int setFillColor(float, float, float, float) override { return kKelvoNoEngine; }
  int setFontStyle(KelvoFontStyle) override { return kKelvoNoEngine; }
  int setFontSize(uint32_t) override { return kKelvoNoEngine; }
  int undo() override { return kKelvoNoEngine; }
  int redo() override { return kKelvoNoEngine; }
  KelvoToolType getToolType() override { return kToolSelect; }
  int getTextFormat(KelvoTextFormat*) override { return kKelvoNoEngine; }
  const char* getSessionId() override { return sessionId_.c_str(); }
  const char* getChannelId() override { return channelId_.text(); }
  int setZoomScale(float) override { return kKelvoNoEngine; }
  int setZoomScaleWithTranslate(float, float, float) override { return kKelvoNoEngine; }
  int setMinZoomScale(float) override { return kKelvoNoEngine; }
  int setMaxZoomScale(float) override { return kKelvoNoEngine; }
  float getZoomScale() override { return 1.0f; }
  float getMinZoomScale() override { return 1.0f; }
  float getMaxZoomScale() override { return 1.0f; }
  int setScalingMode(KelvoScalingMode) override { return kKelvoNoEngine; }
  bool canUndo() override { return false; }
  bool canRedo() override { return false; }
  int addStamp(KelvoStampParam) override { return kKelvoNoEngine; }
  int setStamp(const char*) override { return kKelvoNoEngine; }
  int getCurrentPage() override { return -1; }
  int getTotalPages() override { return 0; }
  int addPage(bool) override { return kKelvoNoEngine; }
  int insertPage(uint32_t, bool) override { return kKelvoNoEngine; }
  int removePage(uint32_t, bool) override { return kKelvoNoEngine; }
  int gotoPage(uint32_t) override { return kKelvoNoEngine; }
  int nextPage() override { return kKelvoNoEngine; }
  int prevPage() override { return kKelvoNoEngine; }
  KLString getCurrentDocId() override { return KLString(""); }
  int saveDocToImages(const char*, const char*) override { return kKelvoNoEngine; }
  const KelvoDocInfo* getDocInfo(const char*) override { return nullptr; }
  int getDocIds(KelvoDocIdCallback, void*) override { return kKelvoNoEngine; }
  KLString createDoc(const char*) override { return KLString(""); }
  KLString createDoc(KelvoExtDocParam, bool) override { return KLString(""); }
  int removeDoc(const char*) override { return kKelvoNoEngine; }
  int switchDoc(const char*) override { return kKelvoNoEngine; }
  int copyDocPage(const char*, uint32_t, const char*, uint32_t, bool) override { return kKelvoNoEngine; }
  bool isLocalMode() override { return false; }
  int setLocalMode(bool) override { return kKelvoNoEngine; }
  int stop() override { return kKelvoNoEngine; }
  int sendCmdData(const char*, const char*, size_t, const char*, size_t) override { return kKelvoNoEngine; }
  int broadcastCmdData(const char*, size_t, const char*, size_t) override { return kKelvoNoEngine; }

 private:
  const std::string sessionId_;
  KelvoChannelIdSlot channelId_;
  KelvoSignalHandler* signalHandler_ = nullptr;
};

}  // namespace kelvo

// What the public whiteboard and annotation objects share: each owns exactly one session and
// turns every call of its interface into the matching session operation, passing the arguments
// unchanged and returning the session's result unchanged. The object holds no other state and
// takes no lock; threading and results are the session's. The session exists from the end of the
// object's constructor until the session's own destructor has returned (a host callback delivered
// during its teardown may still call into the object).
//
// The plain entries below are how the signalling adaptor hands results and pushes to the session;
// each passes its own copies of the texts and lists.
//
// The forwarding bodies are in KelvoSessionObjectBase.cpp, made for the two object kinds only, so
// this header needs no session or engine header.
#pragma once

#include "signal/SignalAnswer.h"

#include <zorviwhiteboard/IKelvoObjects.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

class KelvoChannelIdSlot;
class KelvoSignalHandler;

template <class Interface, class Session>
class KelvoSessionObjectBase : public Interface {
 public:
  ~KelvoSessionObjectBase() override;
  KelvoSessionObjectBase(const KelvoSessionObjectBase&) = delete;
  KelvoSessionObjectBase& operator=(const KelvoSessionObjectBase&) = delete;

  // The session this object owns.
  Session* session() const { return session_.get(); }
  // The session's channel id, read by the SDK engine to find the object of a channel.
  KelvoChannelIdSlot& channelIdSlot();

  // The signalling adaptor of the owning SDK engine, handed to the session; set once, right after
  // construction.
  void setSignalHandler(KelvoSignalHandler* handler);

  // answerSerial: 0 for a push, else the serial of the answer whose snapshot carried them.
  int onMessageListRecv(const std::string& messageType, std::vector<std::string> messages, uint64_t answerSerial);
  int onClearPushRecv(const std::string& clearType, const std::string& clearSubType, const std::string& messageType,
                      const std::string& userId, const std::string& appId, const std::vector<std::string>& clearedIds);
  int onSequenceRecv(const std::string& messageType, int64_t sequence, int source, uint64_t answerSerial);
  // The answers the session matches to its requests: empty when the session dropped the answer.
  std::optional<int> onJoinResult(const SignalAnswer& answer, bool success, const std::string& participantId);
  std::optional<int> onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason);
  std::optional<int> onStopResult(const SignalAnswer& answer, bool success);
  std::optional<int> onSubscriptionResult(SignalRequestKind kind, const SignalAnswer& answer, bool success);
  int onClearResult(bool success, int32_t clearType);
  int onException(const SignalException& exception);
  int onUserInfoUpdate(const std::vector<KelvoUserInfo>& items);
  // The end of a snapshot batch of a data push: empty when the last batch held no object.
  int onSnapshotEnd(bool empty);
  int onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data);
  int onSendCmdResult(const std::string& data, bool success);

  int setUserInfo(KelvoUserParam user) override;
  int setRoleType(int32_t role) override;
  KelvoView* createView(void* container, bool flag) override;
  KelvoView* getView() override;
  int destroyView() override;
  int open(void* window) override;
  int open(const char* windowId) override;
  int close() override;
  int reserved8() override;
  int reserved9() override;
  int setViewProxy(IKelvoViewProxy* proxy) override;
  int reserved11() override;
  int join(const char* channelId) override;
  int leave(int32_t reason) override;
  int rejoin(const char* channelId) override;
  int setToolType(KelvoToolType type) override;
  int setLineWidth(uint32_t size) override;
  int setColor(float r, float g, float b, float a) override;
  int setFillType(KelvoFillType type) override;
  int setFillColor(float r, float g, float b, float a) override;
  int setFontStyle(KelvoFontStyle style) override;
  int setFontSize(uint32_t size) override;
  int undo() override;
  int redo() override;
  KelvoToolType getToolType() override;
  int getTextFormat(KelvoTextFormat* out) override;
  const char* getSessionId() override;
  const char* getChannelId() override;
  int setZoomScale(float scale) override;
  int setZoomScaleWithTranslate(float scale, float tx, float ty) override;
  int setMinZoomScale(float scale) override;
  int setMaxZoomScale(float scale) override;
  float getZoomScale() override;
  float getMinZoomScale() override;
  float getMaxZoomScale() override;
  int setScalingMode(KelvoScalingMode mode) override;
  bool canUndo() override;
  bool canRedo() override;
  int addStamp(KelvoStampParam stamp) override;
  int setStamp(const char* stampId) override;
  int getCurrentPage() override;
  int getTotalPages() override;
  int addPage(bool autoSwitch) override;
  int insertPage(uint32_t pageNo, bool autoSwitch) override;
  int removePage(uint32_t pageNo, bool switchNext) override;
  int gotoPage(uint32_t pageNo) override;
  int nextPage() override;
  int prevPage() override;
  // The session's document id as an owned text (an empty id gives an empty text, never null).
  KLString getCurrentDocId() override;
  int saveDocToImages(const char* docId, const char* outputDir) override;
  const KelvoDocInfo* getDocInfo(const char* docId) override;
  int getDocIds(KelvoDocIdCallback callback, void* user) override;
  KLString createDoc(const char* name) override;
  KLString createDoc(KelvoExtDocParam params, bool autoSwitch) override;
  int removeDoc(const char* docId) override;
  int switchDoc(const char* docId) override;
  int copyDocPage(const char* srcFileId, uint32_t srcPageNum, const char* dstFileId, uint32_t dstPageNum,
                  bool clearDstPage) override;
  bool isLocalMode() override;
  int setLocalMode(bool localMode) override;
  int stop() override;
  int sendCmdData(const char* toPid, const char* cmd, size_t cmdLen, const char* data, size_t dataLen) override;
  int broadcastCmdData(const char* cmd, size_t cmdLen, const char* data, size_t dataLen) override;

 protected:
  KelvoSessionObjectBase();
  // Takes the session made by the object kind's constructor.
  void adopt(std::unique_ptr<Session> session);
  // Deletes the session: its destructor stops its loops and destroys its engine.
  void releaseSession();

 private:
  std::unique_ptr<Session> session_;
};

}  // namespace kelvo

// Session stand-ins for the public objects' forwarding: every operation the objects reach is
// recorded as call text (CallText.h) and answered with the operation's table number (34 to 109;
// the signalling handlers 201 and up), or with a value the stand-in owns (views, texts, records).
// A stand-in is a real session kind made on the recording engine, so the non-virtual parts
// (view-proxy adapter, signalling adaptor, channel id) are the kind's own.
#pragma once

#include "CallText.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionWhiteboard.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::testing {

// Kind is a session class. Each virtual operation overridden here appends call text built by
// call() and returns a fixed number unique to that slot. A test can then tell from the returned
// value which slot answered, and from the text which arguments arrived.
template <class Kind>
class RecordingSession : public Kind {
 public:
  // Passes everything on to Kind's constructor. The two subclasses below use this with (id, width,
  // height) for a whiteboard and (id, recvMode, layoutMode) for an annotation.
  template <class... Args>
  explicit RecordingSession(Args&&... args) : Kind(std::forward<Args>(args)...) {}
  // Tears down while the record is still here (teardown closes the window).
  ~RecordingSession() override { this->shutdown(); }

  // Returns a copy taken under the lock, so the caller can iterate it while other threads keep
  // appending.
  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  // Lets a test start a fresh record after setup calls such as init, without making a new session.
  void clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

  // Owned values handed out by address, so a test can check that a forwarded pointer is this very
  // member. The pointers stay valid for as long as the session lives.
  KelvoView view{nullptr, nullptr};
  KelvoDocInfo docInfo{"d", "n", "c", 1};
  // getCurrentDocId returns a copy of this member, so a test can change it before calling.
  std::string docId = "doc7";

  using Kind::createDoc;
  using Kind::open;
  // call() turns the name and arguments into one string, and note() appends it under the lock. The
  // same two steps repeat in every override below.
  int setUserInfo(KelvoUserParam user) override {
    note(call("setUserInfo", user));
    return 34;
  }
  int setRoleType(int32_t role) override {
    note(call("setRoleType", role));
    return 35;
  }
  // Ignores both arguments and always returns the same address, so a caller that gets back
  // anything else did not come through this slot.
  KelvoView* createView(void* container, bool flag) override {
    note(call("createView", container, flag));
    return &view;
  }
  KelvoView* getView() override {
    note(call("getView"));
    return &view;
  }
  int destroyView() override {
    note(call("destroyView"));
    return 38;
  }
  // The two open overloads answer 39 and 40, so a test can tell which overload the object reached.
  int open(void* window) override {
    note(call("open", window));
    return 39;
  }
  int open(const char* windowId) override {
    note(call("open", windowId));
    return 40;
  }
  int close() override {
    note(call("close"));
    return 41;
  }
  int reserved42() override {
    note(call("reserved42"));
    return 42;
  }
  int reserved43() override {
    note(call("reserved43"));
    return 43;
  }
  int reserved44() override {
    note(call("reserved44"));
    return 44;
  }
  int join(const char* channelId, bool rejoin) override {
    note(call("join", channelId, rejoin));
    return 45;
  }
  int leave(int32_t reason) override {
    note(call("leave", reason));
    return 46;
  }
  int setToolType(KelvoToolType type) override {
    note(call("setToolType", type));
    return 47;
  }
  int setLineWidth(uint32_t size) override {
    note(call("setLineWidth", size));
    return 48;
  }
  int setColor(float r, float g, float b, float a) override {
    note(call("setColor", r, g, b, a));
    return 49;
  }
  int setFillType(KelvoFillType type) override {
    note(call("setFillType", type));
    return 50;
  }
  int setFillColor(float r, float g, float b, float a) override {
    note(call("setFillColor", r, g, b, a));
    return 51;
  }
  int setFontStyle(KelvoFontStyle style) override {
    note(call("setFontStyle", style));
    return 52;
  }
  int setFontSize(uint32_t size) override {
    note(call("setFontSize", size));
    return 53;
  }
  int undo() override {
    note(call("undo"));
    return 54;
  }
  int redo() override {
    note(call("redo"));
    return 55;
  }
  // 56 is cast to the enum so the tool slot can be recognised by number, like the int slots.
  KelvoToolType getToolType() override {
    note(call("getToolType"));
    return static_cast<KelvoToolType>(56);
  }
  // Returns a string literal that outlives the call, and it differs from the id given to the
  // constructor.
  const char* getSessionId() override {
    note(call("getSessionId"));
    return "slot57";
  }
  const char* getChannelId() override {
    note(call("getChannelId"));
    return "slot58";
  }
  int setZoomScale(float scale) override {
    note(call("setZoomScale", scale));
    return 59;
  }
  int setZoomScaleWithTranslate(float scale, float tx, float ty) override {
    note(call("setZoomScaleWithTranslate", scale, tx, ty));
    return 60;
  }
  int setMinZoomScale(float scale) override {
    note(call("setMinZoomScale", scale));
    return 61;
  }
  int setMaxZoomScale(float scale) override {
    note(call("setMaxZoomScale", scale));
    return 62;
  }
  // These zoom getters return non-integer values, so any truncation on the way back to the caller
  // would show as a changed number.
  float getZoomScale() override {
    note(call("getZoomScale"));
    return 63.5f;
  }
  float getMinZoomScale() override {
    note(call("getMinZoomScale"));
    return 64.5f;
  }
  float getMaxZoomScale() override {
    note(call("getMaxZoomScale"));
    return 65.5f;
  }
  int setScalingMode(KelvoScalingMode mode) override {
    note(call("setScalingMode", mode));
    return 66;
  }
  int getTextFormat(KelvoTextFormat* out) override {
    note(call("getTextFormat", out));
    return 67;
  }
  // Answers true, the opposite of what the objects give without an engine, so a forwarded call can
  // be told apart from that fallback.
  bool canUndo() override {
    note(call("canUndo"));
    return true;
  }
  bool canRedo() override {
    note(call("canRedo"));
    return true;
  }
  int addStamp(KelvoStampParam stamp) override {
    note(call("addStamp", stamp));
    return 70;
  }
  int setStamp(const char* stampId) override {
    note(call("setStamp", stampId));
    return 71;
  }
  bool isLocalMode() override {
    note(call("isLocalMode"));
    return true;
  }
  int setLocalMode(bool localMode) override {
    note(call("setLocalMode", localMode));
    return 73;
  }
  int getCurrentPage() override {
    note(call("getCurrentPage"));
    return 74;
  }
  int getTotalPages() override {
    note(call("getTotalPages"));
    return 75;
  }
  int addPage(bool autoSwitch) override {
    note(call("addPage", autoSwitch));
    return 76;
  }
  int insertPage(uint32_t pageNo, bool autoSwitch) override {
    note(call("insertPage", pageNo, autoSwitch));
    return 77;
  }
  int removePage(uint32_t pageNo, bool switchNext) override {
    note(call("removePage", pageNo, switchNext));
    return 78;
  }
  int gotoPage(uint32_t pageNo) override {
    note(call("gotoPage", pageNo));
    return 79;
  }
  int nextPage() override {
    note(call("nextPage"));
    return 80;
  }
  int prevPage() override {
    note(call("prevPage"));
    return 81;
  }
  int startShareVision() override {
    note(call("startShareVision"));
    return 82;
  }
  int stopShareVision() override {
    note(call("stopShareVision"));
    return 83;
  }
  int startFollowVision() override {
    note(call("startFollowVision"));
    return 84;
  }
  int stopFollowVision() override {
    note(call("stopFollowVision"));
    return 85;
  }
  int resetVision() override {
    note(call("resetVision"));
    return 86;
  }
  std::string getCurrentDocId() override {
    note(call("getCurrentDocId"));
    return docId;
  }
  int saveDocToImages(const char* docId, const char* outputDir) override {
    note(call("saveDocToImages", docId, outputDir));
    return 88;
  }
  // Returns the same member's address whatever id is asked for; the id appears only in the call
  // text.
  const KelvoDocInfo* getDocInfo(const char* docId) override {
    note(call("getDocInfo", docId));
    return &docInfo;
  }
  int getDocIds(KelvoDocIdCallback callback, void* user) override {
    note(call("getDocIds", callback, user));
    return 90;
  }
  // The two createDoc overloads return different texts, slot91 and slot92, so the caller can see
  // which one ran.
  KLString createDoc(const char* name) override {
    note(call("createDoc", name));
    return KLString("slot91");
  }
  KLString createDoc(KelvoExtDocParam params, bool autoSwitch) override {
    note(call("createDoc", params, autoSwitch));
    return KLString("slot92");
  }
  int removeDoc(const char* docId) override {
    note(call("removeDoc", docId));
    return 93;
  }
  int switchDoc(const char* docId) override {
    note(call("switchDoc", docId));
    return 94;
  }
  int copyDocPage(const char* srcFileId, uint32_t srcPageNum, const char* dstFileId, uint32_t dstPageNum, bool clearDstPage) override {
    note(call("copyDocPage", srcFileId, srcPageNum, dstFileId, dstPageNum, clearDstPage));
    return 95;
  }
  int saveDocToThumbImages(const char* docId, const char* outputDir) override {
    note(call("saveDocToThumbImages", docId, outputDir));
    return 96;
  }
  int stop() override {
    note(call("stop"));
    return 97;
  }
  int sendCmdData(const char* toPid, const char* cmd, size_t cmdLen, const char* data, size_t dataLen) override {
    note(call("sendCmdData", toPid, cmd, cmdLen, data, dataLen));
    return 98;
  }
  int broadcastCmdData(const char* cmd, size_t cmdLen, const char* data, size_t dataLen) override {
    note(call("broadcastCmdData", cmd, cmdLen, data, dataLen));
    return 99;
  }
  // The signalling handlers are numbered from 201. Their vector and string arguments are taken by
  // value and recorded in full.
  int onMessagesReceived(const std::string& messageType, std::vector<std::string> messages,
                         uint64_t answerSerial) override {
    note(call("onMessagesReceived", messageType, messages, answerSerial));
    return 201;
  }
  int onClearReceived(const std::string& clearType, const std::string& clearSubType, const std::string& messageType, std::string userId, std::string appId, std::vector<std::string> ids) override {
    note(call("onClearReceived", clearType, clearSubType, messageType, userId, appId, ids));
    return 202;
  }
  int updateSequence(const std::string& messageType, int64_t sequence, int32_t kind, uint64_t answerSerial) override {
    note(call("updateSequence", messageType, sequence, kind, answerSerial));
    return 203;
  }
  // Each of these handlers returns an engaged optional holding its slot number.
  std::optional<int> onJoinResult(const SignalAnswer& answer, bool success,
                                  const std::string& participantId) override {
    note(call("onJoinResult", answer, success, participantId));
    return 204;
  }
  std::optional<int> onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason) override {
    note(call("onLeaveResult", answer, success, reason));
    return 205;
  }
  int onClearResult(bool success, int32_t clearType) override {
    note(call("onClearResult", success, clearType));
    return 206;
  }
  // Has no return value, so the call text is the only trace it leaves.
  void onException(const SignalException* exception) override {
    note(call("onException", exception));
  }
  std::optional<int> onStopResult(const SignalAnswer& answer, bool success) override {
    note(call("onStopResult", answer, success));
    return 208;
  }
  std::optional<int> onSubscriptionResult(SignalRequestKind kind, const SignalAnswer& answer, bool success) override {
    note(call("onSubscriptionResult", kind, answer, success));
    return 213;
  }
  int onUserInfoUpdate(std::vector<KelvoUserInfo> items) override {
    note(call("onUserInfoUpdate", items));
    return 209;
  }
  int onStatusSync(bool empty) override {
    note(call("onStatusSync", empty));
    return 210;
  }
  int onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data) override {
    note(call("onCmdRecv", from, cmd, data));
    return 211;
  }
  int onSendCmdResult(const std::string& data, bool success) override {
    note(call("onSendCmdResult", data, success));
    return 212;
  }

 protected:
  // Protected so the kind-specific subclasses below can record through the same lock and list.
  void note(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(text));
  }

 private:
  // Guards calls_, since calls may be noted on the session's sequence thread while a test reads or
  // clears the list.
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Built with id "wb-rec" at 1280x720 and then given init(0, nullptr). The 0 matches the type the
// lifetime test expects from a whiteboard session.
class RecordingWhiteboardSession final : public RecordingSession<KelvoSessionWhiteboard> {
 public:
  RecordingWhiteboardSession() : RecordingSession<KelvoSessionWhiteboard>("wb-rec", 1280u, 720u) { init(0, nullptr); }
  using RecordingSession<KelvoSessionWhiteboard>::createDoc;
  // The whiteboard's own operations continue the numbering at 100, on top of the shared slots.
  int setCallback(IKelvoWhiteboardCallback* callback) override {
    note(call("setCallback", callback));
    return 100;
  }
  int clearContents(bool curPage, uint32_t clearType) override {
    note(call("clearContents", curPage, clearType));
    return 101;
  }
  // Records the value pointer itself, not the bytes it points to.
  int setOption(uint32_t option, void* value, uint32_t size) override {
    note(call("setOption", option, value, size));
    return 102;
  }
  int snapshot(int32_t kind, const char* outputDir) override {
    note(call("snapshot", kind, outputDir));
    return 103;
  }
  int setBackgroundColor(float r, float g, float b, float a) override {
    note(call("setBackgroundColor", r, g, b, a));
    return 104;
  }
  int insertImage(const char* path, uint32_t pageIndex, const char* url) override {
    note(call("insertImage", path, pageIndex, url));
    return 105;
  }
  int insertImage(const char* path, const char* url) override {
    note(call("insertImage", path, url));
    return 106;
  }
  // This third createDoc overload, which takes an id, a description and a switch flag, returns an
  // int rather than a string.
  int createDoc(const char* docId, KelvoDocDesc desc, bool switchTo) override {
    note(call("createDoc", docId, desc, switchTo));
    return 107;
  }
  int onPdfLoadComplete(const char* fileId, const float* sizes, size_t count) override {
    note(call("onPdfLoadComplete", fileId, sizes, count));
    return 108;
  }
  int onPdfSnapshotComplete(const char* fileId, const char* path) override {
    note(call("onPdfSnapshotComplete", fileId, path));
    return 109;
  }
  int onJoinConfig(int32_t width, int32_t height) override {
    note(call("onJoinConfig", width, height));
    return 213;
  }
};

// Built with id "an-rec", in receive mode, with layoutMode 0, and then given init(1, nullptr). The
// 1 matches the annotation type in the lifetime test.
class RecordingAnnotationSession final : public RecordingSession<KelvoSessionAnnotation> {
 public:
  RecordingAnnotationSession() : RecordingSession<KelvoSessionAnnotation>("an-rec", true, 0) { init(1, nullptr); }
  int setCallback(IKelvoAnnotationCallback* callback) override {
    note(call("setCallback", callback));
    return 100;
  }
  // The two clearContents overloads answer 101 and 102 so a test can tell which overload the
  // object forwarded to.
  int clearContents(uint32_t clearType) override {
    note(call("clearContents", clearType));
    return 101;
  }
  int clearContents(bool curPage, uint32_t clearType) override {
    note(call("clearContents", curPage, clearType));
    return 102;
  }
  int snapshot(const char* outputDir) override {
    note(call("snapshot", outputDir));
    return 103;
  }
  int setAspectSize(int32_t width, int32_t height) override {
    note(call("setAspectSize", width, height));
    return 104;
  }
  int setWindowPos(float left, float top, float right, float bottom) override {
    note(call("setWindowPos", left, top, right, bottom));
    return 105;
  }
  // Records the new receive flag only; the mode this session was constructed with is not changed
  // here.
  int setRecvMode(bool enable) override {
    note(call("setRecvMode", enable));
    return 106;
  }
  int setOption(uint32_t option, void* value, uint32_t size) override {
    note(call("setOption", option, value, size));
    return 107;
  }
};

}  // namespace kelvo::testing

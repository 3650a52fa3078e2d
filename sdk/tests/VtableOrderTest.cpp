// A host class that overrides an operation is called for that operation's slot: each row calls
// one virtual slot by number, straight through the object's virtual table, and checks which
// override ran. A header whose declarations are out of order makes the rows fail.
#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

using namespace kelvo;

namespace {

// Calls virtual slot `slot` of obj as a function taking (this, args...).
template <class R, class... A>
R callSlot(void* obj, size_t slot, A... args) {
  // Treats the object's first word as a pointer to its table of function addresses and reads entry
  // `slot` from it.
  void** table = *reinterpret_cast<void***>(obj);
  using Fn = R (*)(void*, A...);
  // Calls the entry as a free function with obj as the first argument standing for this; this
  // matches a member call only on platforms that pass this that way.
  return reinterpret_cast<Fn>(table[slot])(obj, args...);
}

// One row names a slot number, the override that slot must reach, and a closure that makes the
// call on any object given to it.
struct SlotRow {
  size_t slot;
  const char* name;
  std::function<void(void*)> call;
};

// Captures the slot and arguments by value, so the row can be run later, once on each fresh
// recorder.
template <class... A>
SlotRow voidSlot(size_t slot, const char* name, A... args) {
  return {slot, name, [slot, args...](void* obj) { callSlot<void>(obj, slot, args...); }};
}

// R must be the slot's real return type, such as int, bool or KLString, so that the return value
// is passed back the way the override returns it; the value is then discarded.
template <class R, class... A>
SlotRow resultSlot(size_t slot, const char* name, A... args) {
  return {slot, name, [slot, args...](void* obj) { callSlot<R>(obj, slot, args...); }};
}

// Overrides of the slots shared by both callback kinds, recording the name of each call.
template <class Base>
class CommonCallbackRecorder : public Base {
 public:
  // Holds the names in call order; expectSlots requires exactly one name per row.
  std::vector<std::string> calls;
  void onJoinResult(int32_t) override { calls.push_back("onJoinResult"); }
  void onLeaveResult(int32_t) override { calls.push_back("onLeaveResult"); }
  void onClearResult(int32_t, uint32_t) override { calls.push_back("onClearResult"); }
  void onSnapshotComplete(int32_t, const char*) override { calls.push_back("onSnapshotComplete"); }
  void onUndoStatusChanged(bool) override { calls.push_back("onUndoStatusChanged"); }
  void onRedoStatusChanged(bool) override { calls.push_back("onRedoStatusChanged"); }
  void onWndCreated(void*, void*) override { calls.push_back("onWndCreated"); }
  void onWndDestroyed(void*, void*) override { calls.push_back("onWndDestroyed"); }
  void onDrawEvent(uint32_t) override { calls.push_back("onDrawEvent"); }
  void onErrorReport(const KelvoErrorInfo*) override { calls.push_back("onErrorReport"); }
  void onException(const SignalException*) override { calls.push_back("onException"); }
  void onPageNumUpdated(uint32_t, uint32_t) override { calls.push_back("onPageNumUpdated"); }
  void onAddWhiteboardFileComplete(int32_t, const char*) override { calls.push_back("onAddWhiteboardFileComplete"); }
  void onRemoveWhiteboardFileComplete(int32_t, const char*) override {
    calls.push_back("onRemoveWhiteboardFileComplete");
  }
  void onSwitchWhiteboardFileComplete(int32_t, const char*) override {
    calls.push_back("onSwitchWhiteboardFileComplete");
  }
  void onSaveWhiteboardFileComplete(int32_t, const char*, const char*) override {
    calls.push_back("onSaveWhiteboardFileComplete");
  }
  void onSaveWhiteboardFileProgress(const char*, uint32_t, uint32_t) override {
    calls.push_back("onSaveWhiteboardFileProgress");
  }
  void onWhiteboardContentUpdate(int32_t) override { calls.push_back("onWhiteboardContentUpdate"); }
  void onCmdRecv(const char*, const char*, size_t, const char*, size_t) override { calls.push_back("onCmdRecv"); }
  void onUserInfoUpdate(const KelvoUserInfo*, size_t) override { calls.push_back("onUserInfoUpdate"); }
};

// Adds the six slots the whiteboard callback declares after the shared ones, which are numbered 22
// to 27.
class WhiteboardCallbackRecorder : public CommonCallbackRecorder<IKelvoWhiteboardCallback> {
 public:
  void onWhiteboardViewInfoUpdate(float) override { calls.push_back("onWhiteboardViewInfoUpdate"); }
  void onVisionShareStart(const char*) override { calls.push_back("onVisionShareStart"); }
  void onVisionShareStop(const char*) override { calls.push_back("onVisionShareStop"); }
  void onDownloadImageResult(const char*, int32_t) override { calls.push_back("onDownloadImageResult"); }
  void onSaveThumbImagesComplete(int32_t, const char*, const char*) override {
    calls.push_back("onSaveThumbImagesComplete");
  }
  void onSaveThumbImagesProgress(const char*, uint32_t, uint32_t) override {
    calls.push_back("onSaveThumbImagesProgress");
  }
};

// Adds the two slots the annotation callback declares after the shared ones, which are numbered 22
// and 23.
class AnnotationCallbackRecorder : public CommonCallbackRecorder<IKelvoAnnotationCallback> {
 public:
  void onMoveWhiteboardView(int32_t, int32_t) override { calls.push_back("onMoveWhiteboardView"); }
  void onScaleWhiteboardView(float, int32_t, int32_t) override { calls.push_back("onScaleWhiteboardView"); }
};

// Every override records its name. The int slots return 0 and the string builders return a
// KLString, so each slot's return type has a real value behind it.
class ChannelRecorder : public IKelvoSignalChannel {
 public:
  std::vector<std::string> calls;
  void setSink(IKelvoSignalChannelSink*) override { calls.push_back("setSink"); }
  int join(const SignalJoinReq*) override { return hit("join"); }
  int leave(const SignalBasicReq*) override { return hit("leave"); }
  int clear(const SignalClearReq*) override { return hit("clear"); }
  int sync(const SignalSyncReq*) override { return hit("sync"); }
  int subscribe(const SignalSubscribeReq*) override { return hit("subscribe"); }
  int unsubscribe(const SignalSubscribeReq*) override { return hit("unsubscribe"); }
  int refreshSubscription(const SignalSubscribeReq*) override { return hit("refreshSubscription"); }
  int sendEventTracking(const SignalEventTrackingReq*) override { return hit("sendEventTracking"); }
  KLString buildJoinRequest(const SignalRequestBaseParam*) override { return text("buildJoinRequest"); }
  KLString buildSyncRequest(const SignalRequestBaseParam*) override { return text("buildSyncRequest"); }
  KLString buildLeaveRequest(const SignalRequestBaseParam*) override { return text("buildLeaveRequest"); }
  int request(const char*, const char*, const char*) override { return hit("request"); }
  int stop(const SignalBasicReq*) override { return hit("stop"); }
  int sendCmdData(const SignalCmdReq*) override { return hit("sendCmdData"); }
  int broadcastCmdData(const SignalCmdReq*) override { return hit("broadcastCmdData"); }

 private:
  int hit(const char* name) {
    calls.push_back(name);
    return 0;
  }
  // The returned KLString goes back to callSlot, which discards it.
  KLString text(const char* name) {
    calls.push_back(name);
    return KLString("{}");
  }
};

// Records each sink override; all fifteen return nothing, so every sink row uses voidSlot.
class SinkRecorder : public IKelvoSignalChannelSink {
 public:
  std::vector<std::string> calls;
  void onJoinResult(bool, const char*, const char*) override { calls.push_back("onJoinResult"); }
  void onLeaveResult(bool, const char*, const char*) override { calls.push_back("onLeaveResult"); }
  void onClearResult(bool, const char*, const char*) override { calls.push_back("onClearResult"); }
  void onSyncResult(bool, const char*, const char*) override { calls.push_back("onSyncResult"); }
  void onSubscribeResult(bool, const char*, const char*) override { calls.push_back("onSubscribeResult"); }
  void onUnSubscribeResult(bool, const char*, const char*) override { calls.push_back("onUnSubscribeResult"); }
  void onRefreshSubscriptionResult(bool, const char*, const char*) override {
    calls.push_back("onRefreshSubscriptionResult");
  }
  void onRequestResult(bool, const char*, const char*) override { calls.push_back("onRequestResult"); }
  void onMessagePushRecv(const char*) override { calls.push_back("onMessagePushRecv"); }
  void onStopResult(bool, const char*, const char*) override { calls.push_back("onStopResult"); }
  void onUserInfoUpdate(const char*, const KelvoUserInfo*, size_t) override { calls.push_back("onUserInfoUpdate"); }
  void onStatusSync(const char*) override { calls.push_back("onStatusSync"); }
  void onDataRecv(const char*, const char*, size_t) override { calls.push_back("onDataRecv"); }
  void onCmdRecv(const char*, const char*, const char*, size_t, const char*, size_t) override {
    calls.push_back("onCmdRecv");
  }
  void onSendCmdResult(const char*, const char*, size_t, uint32_t, int) override { calls.push_back("onSendCmdResult"); }
};

// Names such as proxyCall4 are used as the header declares them; each override only records its
// name, and getOpaque returns true, a value no row checks.
class ViewProxyRecorder : public IKelvoViewProxy {
 public:
  std::vector<std::string> calls;
  void setOpaque(const char*, bool) override { calls.push_back("setOpaque"); }
  bool getOpaque(const char*) override {
    calls.push_back("getOpaque");
    return true;
  }
  void proxyCall4(const char*, int64_t, int64_t) override { calls.push_back("proxyCall4"); }
  void proxyCall5(const char*, const char*) override { calls.push_back("proxyCall5"); }
  void proxyCall6(const char*) override { calls.push_back("proxyCall6"); }
  void proxyCall7(const char*, int64_t, int64_t, const char*) override { calls.push_back("proxyCall7"); }
  void openPdfView(const char*, const char*) override { calls.push_back("openPdfView"); }
  void showPdfView(const char*) override { calls.push_back("showPdfView"); }
  void hidePdfView(const char*) override { calls.push_back("hidePdfView"); }
  void proxyCall11(const char*) override { calls.push_back("proxyCall11"); }
  void scrollPdfView(const char*, uint32_t, float) override { calls.push_back("scrollPdfView"); }
  void scalePdfView(const char*, float, float, float) override { calls.push_back("scalePdfView"); }
  void snapshotPdfPage(const char*, const char*, uint32_t) override { calls.push_back("snapshotPdfPage"); }
};

// Calls each row on a fresh recorder and expects exactly the row's override.
template <class Recorder>
void expectSlots(const std::vector<SlotRow>& rows, size_t slotCount) {
  // Example: the whiteboard callback has 20 shared rows and 6 of its own; 26 + 2 = 28 slots.
  ASSERT_EQ(rows.size() + 2, slotCount);  // every slot but the destructor pair
  for (const SlotRow& row : rows) {
    // A fresh recorder per row keeps one row's call from showing up in the next row's list.
    Recorder recorder;
    row.call(&recorder);
    // A wrong header order makes a row reach a different override, and the message names the slot
    // that did so.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{row.name}) << "slot " << row.slot;
  }
}

// Both callback kinds must put these twenty operations at slots 2 to 21, so the same rows test
// both; slot 2 is the first after the destructor pair.
std::vector<SlotRow> commonCallbackRows() {
  // The recorders never read the argument values. Only their types matter: each literal is typed
  // to match its parameter (uint32_t, size_t, float), so it is passed the way the override
  // expects.
  const char* text = "t";
  void* ptr = nullptr;
  return {
      voidSlot(2, "onJoinResult", int32_t{0}),
      voidSlot(3, "onLeaveResult", int32_t{0}),
      voidSlot(4, "onClearResult", int32_t{0}, uint32_t{1}),
      voidSlot(5, "onSnapshotComplete", int32_t{0}, text),
      voidSlot(6, "onUndoStatusChanged", true),
      voidSlot(7, "onRedoStatusChanged", true),
      voidSlot(8, "onWndCreated", ptr, ptr),
      voidSlot(9, "onWndDestroyed", ptr, ptr),
      voidSlot(10, "onDrawEvent", uint32_t{3}),
      voidSlot(11, "onErrorReport", static_cast<const KelvoErrorInfo*>(nullptr)),
      voidSlot(12, "onException", static_cast<const SignalException*>(nullptr)),
      voidSlot(13, "onPageNumUpdated", uint32_t{1}, uint32_t{2}),
      voidSlot(14, "onAddWhiteboardFileComplete", int32_t{0}, text),
      voidSlot(15, "onRemoveWhiteboardFileComplete", int32_t{0}, text),
      voidSlot(16, "onSwitchWhiteboardFileComplete", int32_t{0}, text),
      voidSlot(17, "onSaveWhiteboardFileComplete", int32_t{0}, text, text),
      voidSlot(18, "onSaveWhiteboardFileProgress", text, uint32_t{1}, uint32_t{2}),
      voidSlot(19, "onWhiteboardContentUpdate", int32_t{1}),
      voidSlot(20, "onCmdRecv", text, text, size_t{1}, text, size_t{1}),
      voidSlot(21, "onUserInfoUpdate", static_cast<const KelvoUserInfo*>(nullptr), size_t{0}),
  };
}

// 20 shared rows plus slots 22 to 27 give 26 rows, which with the destructor pair makes 28 slots.
TEST(VtableOrder, WhiteboardCallbackSlots) {
  std::vector<SlotRow> rows = commonCallbackRows();
  const char* text = "t";
  // 1.5f stays a float through the template; a double literal would be passed as a different type
  // than the float parameter.
  rows.push_back(voidSlot(22, "onWhiteboardViewInfoUpdate", 1.5f));
  rows.push_back(voidSlot(23, "onVisionShareStart", text));
  rows.push_back(voidSlot(24, "onVisionShareStop", text));
  rows.push_back(voidSlot(25, "onDownloadImageResult", text, int32_t{2}));
  rows.push_back(voidSlot(26, "onSaveThumbImagesComplete", int32_t{0}, text, text));
  rows.push_back(voidSlot(27, "onSaveThumbImagesProgress", text, uint32_t{1}, uint32_t{2}));
  expectSlots<WhiteboardCallbackRecorder>(rows, 28);
}

// 20 shared rows plus slots 22 and 23 give 22 rows, which with the destructor pair makes 24 slots.
TEST(VtableOrder, AnnotationCallbackSlots) {
  std::vector<SlotRow> rows = commonCallbackRows();
  rows.push_back(voidSlot(22, "onMoveWhiteboardView", int32_t{1}, int32_t{2}));
  rows.push_back(voidSlot(23, "onScaleWhiteboardView", 2.0f, int32_t{1}, int32_t{2}));
  expectSlots<AnnotationCallbackRecorder>(rows, 24);
}

TEST(VtableOrder, ChannelSlots) {
  // One untyped null stands for each request pointer, since the recorder never reads it.
  const void* req = nullptr;
  const char* text = "t";
  // The int and KLString slots go through resultSlot with their own return types; only setSink
  // returns nothing.
  std::vector<SlotRow> rows = {
      voidSlot(2, "setSink", static_cast<IKelvoSignalChannelSink*>(nullptr)),
      resultSlot<int>(3, "join", req),
      resultSlot<int>(4, "leave", req),
      resultSlot<int>(5, "clear", req),
      resultSlot<int>(6, "sync", req),
      resultSlot<int>(7, "subscribe", req),
      resultSlot<int>(8, "unsubscribe", req),
      resultSlot<int>(9, "refreshSubscription", req),
      resultSlot<int>(10, "sendEventTracking", req),
      resultSlot<KLString>(11, "buildJoinRequest", req),
      resultSlot<KLString>(12, "buildSyncRequest", req),
      resultSlot<KLString>(13, "buildLeaveRequest", req),
      resultSlot<int>(14, "request", text, text, text),
      resultSlot<int>(15, "stop", req),
      resultSlot<int>(16, "sendCmdData", req),
      resultSlot<int>(17, "broadcastCmdData", req),
  };
  // 16 rows for slots 2 to 17, plus the destructor pair, make 18 slots.
  expectSlots<ChannelRecorder>(rows, 18);
}

TEST(VtableOrder, SinkSlots) {
  const char* text = "t";
  // Slots 2 to 16 in declaration order; onMessagePushRecv and onStatusSync take only a text
  // argument.
  std::vector<SlotRow> rows = {
      voidSlot(2, "onJoinResult", true, text, text),
      voidSlot(3, "onLeaveResult", true, text, text),
      voidSlot(4, "onClearResult", true, text, text),
      voidSlot(5, "onSyncResult", true, text, text),
      voidSlot(6, "onSubscribeResult", true, text, text),
      voidSlot(7, "onUnSubscribeResult", true, text, text),
      voidSlot(8, "onRefreshSubscriptionResult", true, text, text),
      voidSlot(9, "onRequestResult", true, text, text),
      voidSlot(10, "onMessagePushRecv", text),
      voidSlot(11, "onStopResult", true, text, text),
      voidSlot(12, "onUserInfoUpdate", text, static_cast<const KelvoUserInfo*>(nullptr), size_t{0}),
      voidSlot(13, "onStatusSync", text),
      voidSlot(14, "onDataRecv", text, text, size_t{1}),
      voidSlot(15, "onCmdRecv", text, text, text, size_t{1}, text, size_t{1}),
      voidSlot(16, "onSendCmdResult", text, text, size_t{1}, uint32_t{7}, 0),
  };
  // 15 rows plus the destructor pair make 17 slots.
  expectSlots<SinkRecorder>(rows, 17);
}

TEST(VtableOrder, ViewProxySlots) {
  const char* text = "t";
  // getOpaque is the only view-proxy slot with a result, so it alone uses resultSlot<bool>.
  std::vector<SlotRow> rows = {
      voidSlot(2, "setOpaque", text, true),
      resultSlot<bool>(3, "getOpaque", text),
      voidSlot(4, "proxyCall4", text, int64_t{1}, int64_t{2}),
      voidSlot(5, "proxyCall5", text, text),
      voidSlot(6, "proxyCall6", text),
      voidSlot(7, "proxyCall7", text, int64_t{1}, int64_t{2}, text),
      voidSlot(8, "openPdfView", text, text),
      voidSlot(9, "showPdfView", text),
      voidSlot(10, "hidePdfView", text),
      voidSlot(11, "proxyCall11", text),
      voidSlot(12, "scrollPdfView", text, uint32_t{1}, 0.5f),
      voidSlot(13, "scalePdfView", text, 2.0f, 0.1f, 0.2f),
      voidSlot(14, "snapshotPdfPage", text, text, uint32_t{2}),
  };
  // 13 rows for slots 2 to 14, plus the destructor pair, make 15 slots.
  expectSlots<ViewProxyRecorder>(rows, 15);
}

}  // namespace

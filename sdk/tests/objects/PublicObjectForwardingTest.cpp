// The public objects forward every slot to their session: the session operation of the table
// receives the arguments unchanged and its answer comes back unchanged (each stand-in operation
// answers with its own table number, so a slot wired to the wrong operation shows).
#include "QuietViewProxy.h"
#include "RecordingEngine.h"
#include "RecordingSessions.h"
#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "proxy/KelvoRenderProxyImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

// These overloads turn each slot's return value into the text a row compares. The slot's return
// type picks the overload, so ints, bools, floats and tool types print through text().
std::string answer(int value) { return text(value); }
std::string answer(bool value) { return text(value); }
std::string answer(float value) { return text(value); }
std::string answer(KelvoToolType value) { return text(value); }
std::string answer(const char* value) { return text(value); }
std::string answer(const void* value) { return text(value); }
// A KLString answer compares by its data. Null data prints as "(null data)", so a missing buffer
// fails the row instead of crashing the comparison.
std::string answer(const KLString& value) { return value.data != nullptr ? value.data : "(null data)"; }
// An optional without a value prints "(dropped)", so a row expecting a value fails when the slot
// gives none.
std::string answer(const std::optional<int>& value) { return value ? text(*value) : "(dropped)"; }

// The serial and channel an answer is offered with.
const SignalAnswer kAnswer{12, "room"};

// One slot: what the test calls, the session call it must become, and the answer it must give.
template <class Object>
struct Row {
  // Calls one slot on the object and returns that slot's answer as text.
  std::function<std::string(Object&)> callSlot;
  // The exact text of the one call the session must have recorded after the slot runs.
  std::string sessionCall;
  std::string result;
};

// Does nothing; it is passed only so the getDocIds row can compare its address.
void noDocIds(void*, const char*) {}

// These rows hold for both whiteboard and annotation. The session is taken only to build expected
// texts from the addresses of its view and docInfo members, which the pointer-returning slots must
// hand back unchanged.
template <class Session>
std::vector<Row<IKelvoSessionObject>> commonRows(Session& session) {
  static const char* const kUrls[] = {"u1"};
  (void)kUrls;
  // format and user are static, so the capture-free lambdas can reach them and their addresses are
  // the same in the call and in the expected text. The address of user stands as the window
  // handle.
  static KelvoTextFormat format;
  static int user;
  using O = IKelvoSessionObject;
  void* const window = &user;
  // Some slots map to a session operation of another name or shape: join and rejoin both become
  // the session's join, with false and true, and both answer 45; reserved8, 9 and 11 become
  // reserved42, 43 and 44. Text answers such as "slot57" come back as KLString data.
  return {
      {[](O& o) { return answer(o.setUserInfo({"app", "user", "name"})); },
       call("setUserInfo", KelvoUserParam{"app", "user", "name"}), "34"},
      {[](O& o) { return answer(o.setRoleType(3)); }, call("setRoleType", 3), "35"},
      {[window](O& o) { return answer(static_cast<const void*>(o.createView(window, true))); },
       call("createView", window, true), text(&session.view)},
      {[](O& o) { return answer(static_cast<const void*>(o.getView())); }, call("getView"), text(&session.view)},
      {[](O& o) { return answer(o.destroyView()); }, call("destroyView"), "38"},
      {[window](O& o) { return answer(o.open(window)); }, call("open", window), "39"},
      {[](O& o) { return answer(o.open("win-1")); }, call("open", "win-1"), "40"},
      {[](O& o) { return answer(o.close()); }, call("close"), "41"},
      {[](O& o) { return answer(o.reserved8()); }, call("reserved42"), "42"},
      {[](O& o) { return answer(o.reserved9()); }, call("reserved43"), "43"},
      {[](O& o) { return answer(o.reserved11()); }, call("reserved44"), "44"},
      {[](O& o) { return answer(o.join("room-a")); }, call("join", "room-a", false), "45"},
      {[](O& o) { return answer(o.rejoin("room-b")); }, call("join", "room-b", true), "45"},
      {[](O& o) { return answer(o.leave(6)); }, call("leave", 6), "46"},
      {[](O& o) { return answer(o.setToolType(kToolSelect)); }, call("setToolType", kToolSelect), "47"},
      {[](O& o) { return answer(o.setLineWidth(9)); }, call("setLineWidth", 9u), "48"},
      {[](O& o) { return answer(o.setColor(0.1f, 0.2f, 0.3f, 0.4f)); }, call("setColor", 0.1f, 0.2f, 0.3f, 0.4f), "49"},
      {[](O& o) { return answer(o.setFillType(static_cast<KelvoFillType>(2))); },
       call("setFillType", static_cast<KelvoFillType>(2)), "50"},
      {[](O& o) { return answer(o.setFillColor(0.5f, 0.6f, 0.7f, 0.8f)); },
       call("setFillColor", 0.5f, 0.6f, 0.7f, 0.8f), "51"},
      {[](O& o) { return answer(o.setFontStyle(static_cast<KelvoFontStyle>(3))); },
       call("setFontStyle", static_cast<KelvoFontStyle>(3)), "52"},
      {[](O& o) { return answer(o.setFontSize(17)); }, call("setFontSize", 17u), "53"},
      {[](O& o) { return answer(o.undo()); }, call("undo"), "54"},
      {[](O& o) { return answer(o.redo()); }, call("redo"), "55"},
      {[](O& o) { return answer(o.getToolType()); }, call("getToolType"), "56"},
      {[](O& o) { return answer(o.getTextFormat(&format)); }, call("getTextFormat", &format), "67"},
      {[](O& o) { return answer(o.getSessionId()); }, call("getSessionId"), "slot57"},
      {[](O& o) { return answer(o.getChannelId()); }, call("getChannelId"), "slot58"},
      {[](O& o) { return answer(o.setZoomScale(1.5f)); }, call("setZoomScale", 1.5f), "59"},
      {[](O& o) { return answer(o.setZoomScaleWithTranslate(2.5f, 3.0f, -4.0f)); },
       call("setZoomScaleWithTranslate", 2.5f, 3.0f, -4.0f), "60"},
      {[](O& o) { return answer(o.setMinZoomScale(0.25f)); }, call("setMinZoomScale", 0.25f), "61"},
      {[](O& o) { return answer(o.setMaxZoomScale(8.0f)); }, call("setMaxZoomScale", 8.0f), "62"},
      {[](O& o) { return answer(o.getZoomScale()); }, call("getZoomScale"), "63.5"},
      {[](O& o) { return answer(o.getMinZoomScale()); }, call("getMinZoomScale"), "64.5"},
      {[](O& o) { return answer(o.getMaxZoomScale()); }, call("getMaxZoomScale"), "65.5"},
      {[](O& o) { return answer(o.setScalingMode(static_cast<KelvoScalingMode>(4))); },
       call("setScalingMode", static_cast<KelvoScalingMode>(4)), "66"},
      {[](O& o) { return answer(o.canUndo()); }, call("canUndo"), "true"},
      {[](O& o) { return answer(o.canRedo()); }, call("canRedo"), "true"},
      {[](O& o) { return answer(o.addStamp({"s1", "img", true})); }, call("addStamp", KelvoStampParam{"s1", "img", true}),
       "70"},
      {[](O& o) { return answer(o.setStamp("s2")); }, call("setStamp", "s2"), "71"},
      {[](O& o) { return answer(o.getCurrentPage()); }, call("getCurrentPage"), "74"},
      {[](O& o) { return answer(o.getTotalPages()); }, call("getTotalPages"), "75"},
      {[](O& o) { return answer(o.addPage(true)); }, call("addPage", true), "76"},
      {[](O& o) { return answer(o.insertPage(7, false)); }, call("insertPage", 7u, false), "77"},
      {[](O& o) { return answer(o.removePage(8, true)); }, call("removePage", 8u, true), "78"},
      {[](O& o) { return answer(o.gotoPage(9)); }, call("gotoPage", 9u), "79"},
      {[](O& o) { return answer(o.nextPage()); }, call("nextPage"), "80"},
      {[](O& o) { return answer(o.prevPage()); }, call("prevPage"), "81"},
      {[](O& o) { return answer(o.getCurrentDocId()); }, call("getCurrentDocId"), "doc7"},
      {[](O& o) { return answer(o.saveDocToImages("d1", "/out")); }, call("saveDocToImages", "d1", "/out"), "88"},
      {[](O& o) { return answer(static_cast<const void*>(o.getDocInfo("d2"))); }, call("getDocInfo", "d2"),
       text(&session.docInfo)},
      {[window](O& o) { return answer(o.getDocIds(&noDocIds, window)); }, call("getDocIds", &noDocIds, window), "90"},
      {[](O& o) { return answer(o.createDoc("named")); }, call("createDoc", "named"), "slot91"},
      {[](O& o) { return answer(o.createDoc(KelvoExtDocParam{"ext", 3, 640, 480}, true)); },
       call("createDoc", KelvoExtDocParam{"ext", 3, 640, 480}, true), "slot92"},
      {[](O& o) { return answer(o.removeDoc("d3")); }, call("removeDoc", "d3"), "93"},
      {[](O& o) { return answer(o.switchDoc("d4")); }, call("switchDoc", "d4"), "94"},
      {[](O& o) { return answer(o.copyDocPage("src", 2, "dst", 5, true)); },
       call("copyDocPage", "src", 2u, "dst", 5u, true), "95"},
      {[](O& o) { return answer(o.isLocalMode()); }, call("isLocalMode"), "true"},
      {[](O& o) { return answer(o.setLocalMode(true)); }, call("setLocalMode", true), "73"},
      {[](O& o) { return answer(o.stop()); }, call("stop"), "97"},
      {[](O& o) { return answer(o.sendCmdData("pid", "cmd", 3, "data", 4)); },
       call("sendCmdData", "pid", "cmd", size_t{3}, "data", size_t{4}), "98"},
      {[](O& o) { return answer(o.broadcastCmdData("bc", 2, "payload", 7)); },
       call("broadcastCmdData", "bc", size_t{2}, "payload", size_t{7}), "99"},
  };
}

// The signalling adaptor's entries, common to both objects.
template <class Object>
std::vector<Row<Object>> adaptorRows() {
  // Static, so the onException row can expect the session to receive this very object's address;
  // that row expects "0", not a table number.
  static const SignalException exception{"E42", "denied"};
  static int userData;
  // The adaptor entries are renamed on the way to the session (onMessageListRecv to
  // onMessagesReceived, onSnapshotEnd to onStatusSync, onSequenceRecv to updateSequence), and
  // their text arguments are expected as std::string, so the session must record quoted copies.
  return {
      {[](Object& o) { return answer(o.onMessageListRecv("object", {"m1", "m2"}, 7)); },
       call("onMessagesReceived", std::string("object"), std::vector<std::string>{"m1", "m2"}, uint64_t{7}), "201"},
      {[](Object& o) { return answer(o.onClearPushRecv("all", "sub", "object", "u1", "a1", {"i1"})); },
       call("onClearReceived", std::string("all"), std::string("sub"), std::string("object"), std::string("u1"),
            std::string("a1"), std::vector<std::string>{"i1"}),
       "202"},
      {[](Object& o) { return answer(o.onSequenceRecv("resource", 900000000001, 3, 8)); },
       call("updateSequence", std::string("resource"), int64_t{900000000001}, 3, uint64_t{8}), "203"},
      {[](Object& o) { return answer(o.onJoinResult(kAnswer, true, "pid-9")); },
       call("onJoinResult", kAnswer, true, std::string("pid-9")), "204"},
      {[](Object& o) { return answer(o.onLeaveResult(kAnswer, false, 0)); }, call("onLeaveResult", kAnswer, false, 0),
       "205"},
      {[](Object& o) { return answer(o.onClearResult(true, 2)); }, call("onClearResult", true, 2), "206"},
      {[](Object& o) { return answer(o.onException(exception)); }, call("onException", &exception), "0"},
      {[](Object& o) { return answer(o.onStopResult(kAnswer, true)); }, call("onStopResult", kAnswer, true), "208"},
      {[](Object& o) { return answer(o.onSubscriptionResult(SignalRequestKind::kRefresh, kAnswer, true)); },
       call("onSubscriptionResult", SignalRequestKind::kRefresh, kAnswer, true), "213"},
      {[](Object& o) { return answer(o.onUserInfoUpdate({KelvoUserInfo{"u7", &userData}})); },
       call("onUserInfoUpdate", std::vector<KelvoUserInfo>{KelvoUserInfo{"u7", &userData}}), "209"},
      {[](Object& o) { return answer(o.onSnapshotEnd(true)); }, call("onStatusSync", true), "210"},
      {[](Object& o) { return answer(o.onCmdRecv("p1", "c", "d")); },
       call("onCmdRecv", std::string("p1"), std::string("c"), std::string("d")), "211"},
      {[](Object& o) { return answer(o.onSendCmdResult("r", false)); },
       call("onSendCmdResult", std::string("r"), false), "212"},
  };
}

// Rows only the whiteboard has. The vision slots answer 82 to 86 and saveDocToThumbImages answers
// 96, so their session operations sit among the common table numbers.
std::vector<Row<KelvoWhiteboardImpl>> whiteboardRows() {
  static int host;
  static const float sizes[] = {1.0f, 2.0f};
  static const char* const urls[] = {"a", "b"};
  // The callback points at an int; it is never called, and only its address is compared.
  auto* callback = reinterpret_cast<IKelvoWhiteboardCallback*>(&host);
  using O = KelvoWhiteboardImpl;
  // desc points at the static urls array, so the address printed for its urls matches in both the
  // call and the expected text.
  const KelvoDocDesc desc{5, "plan", urls, 2, "x"};
  return {
      {[callback](O& o) { return answer(o.setCallback(callback)); }, call("setCallback", callback), "100"},
      {[](O& o) { return answer(o.clearContents(true, 3)); }, call("clearContents", true, 3u), "101"},
      {[](O& o) { return answer(o.setOption(5, &host, 4)); }, call("setOption", 5u, static_cast<void*>(&host), 4u),
       "102"},
      {[](O& o) { return answer(o.startShareVision()); }, call("startShareVision"), "82"},
      {[](O& o) { return answer(o.stopShareVision()); }, call("stopShareVision"), "83"},
      {[](O& o) { return answer(o.startFollowVision()); }, call("startFollowVision"), "84"},
      {[](O& o) { return answer(o.stopFollowVision()); }, call("stopFollowVision"), "85"},
      {[](O& o) { return answer(o.resetVision()); }, call("resetVision"), "86"},
      {[](O& o) { return answer(o.snapshot(1, "/pic")); }, call("snapshot", 1, "/pic"), "103"},
      {[](O& o) { return answer(o.setBackgroundColor(0.9f, 0.8f, 0.7f, 0.6f)); },
       call("setBackgroundColor", 0.9f, 0.8f, 0.7f, 0.6f), "104"},
      {[](O& o) { return answer(o.insertImage("/p.png", 2, "http://u")); },
       call("insertImage", "/p.png", 2u, "http://u"), "105"},
      {[](O& o) { return answer(o.insertImage("/q.png", "http://v")); }, call("insertImage", "/q.png", "http://v"),
       "106"},
      {[desc](O& o) { return answer(o.createDoc("plan-id", desc, true)); }, call("createDoc", "plan-id", desc, true),
       "107"},
      {[](O& o) { return answer(o.saveDocToThumbImages("d5", "/thumbs")); },
       call("saveDocToThumbImages", "d5", "/thumbs"), "96"},
      {[](O& o) { return answer(o.onPdfLoadComplete("pdf", sizes, 2)); },
       call("onPdfLoadComplete", "pdf", sizes, size_t{2}), "108"},
      {[](O& o) { return answer(o.onPdfSnapshotComplete("pdf", "/shot")); },
       call("onPdfSnapshotComplete", "pdf", "/shot"), "109"},
      {[](O& o) { return answer(o.onJoinConfig(1920, -1)); }, call("onJoinConfig", 1920, -1), "213"},
  };
}

// Rows only the annotation has. Its two clearContents overloads must reach different session
// operations, answering 101 and 102.
std::vector<Row<KelvoAnnotationImpl>> annotationRows() {
  static int host;
  auto* callback = reinterpret_cast<IKelvoAnnotationCallback*>(&host);
  using O = KelvoAnnotationImpl;
  return {
      {[callback](O& o) { return answer(o.setCallback(callback)); }, call("setCallback", callback), "100"},
      {[](O& o) { return answer(o.clearContents(2)); }, call("clearContents", 2u), "101"},
      {[](O& o) { return answer(o.clearContents(false, 1)); }, call("clearContents", false, 1u), "102"},
      {[](O& o) { return answer(o.snapshot("/png")); }, call("snapshot", "/png"), "103"},
      {[](O& o) { return answer(o.setAspectSize(16, 9)); }, call("setAspectSize", 16, 9), "104"},
      {[](O& o) { return answer(o.setWindowPos(0.1f, 0.2f, 0.9f, 0.8f)); },
       call("setWindowPos", 0.1f, 0.2f, 0.9f, 0.8f), "105"},
      {[](O& o) { return answer(o.setRecvMode(false)); }, call("setRecvMode", false), "106"},
      {[](O& o) { return answer(o.setOption(11, &host, 1)); }, call("setOption", 11u, static_cast<void*>(&host), 1u),
       "107"},
  };
}

// For each row, clears the session's record, runs the slot, and expects exactly one recorded call
// equal to sessionCall plus the expected answer. A second or missing session call fails the first
// check. Each failure message names the row's session call.
template <class Object, class Session, class RowList>
void expectRows(Object& object, Session& session, const RowList& rows) {
  for (const auto& row : rows) {
    session.clearCalls();
    const std::string result = row.callSlot(object);
    EXPECT_EQ(session.calls(), std::vector<std::string>{row.sessionCall}) << row.sessionCall;
    EXPECT_EQ(result, row.result) << row.sessionCall;
  }
}

// Each test first calls clear on the shared RecordingEngine instance.
class PublicObjectForwarding : public ::testing::Test {
 protected:
  void SetUp() override { RecordingEngine::instance().clear(); }
};

TEST_F(PublicObjectForwarding, EveryWhiteboardSlotReachesItsSessionOperationUnchanged) {
  // The whiteboard owns the session after the move. The reference is kept to read the session's
  // record, and it stays valid as long as the whiteboard lives.
  auto owned = std::make_unique<RecordingWhiteboardSession>();
  RecordingWhiteboardSession& session = *owned;
  KelvoWhiteboardImpl whiteboard(std::move(owned));
  ASSERT_EQ(whiteboard.session(), &session);
  // The cast makes the common rows call the slots through the IKelvoSessionObject interface.
  expectRows(static_cast<IKelvoSessionObject&>(whiteboard), session, commonRows(session));
  // The whiteboard forwards the same adaptor entries to its session as the annotation does in the
  // next test.
  expectRows(whiteboard, session, adaptorRows<KelvoWhiteboardImpl>());
  expectRows(whiteboard, session, whiteboardRows());
}

TEST_F(PublicObjectForwarding, EveryAnnotationSlotReachesItsSessionOperationUnchanged) {
  auto owned = std::make_unique<RecordingAnnotationSession>();
  RecordingAnnotationSession& session = *owned;
  KelvoAnnotationImpl annotation(std::move(owned));
  ASSERT_EQ(annotation.session(), &session);
  expectRows(static_cast<IKelvoSessionObject&>(annotation), session, commonRows(session));
  expectRows(annotation, session, adaptorRows<KelvoAnnotationImpl>());
  expectRows(annotation, session, annotationRows());
}

// An empty current document id must still come back as real data: an empty C text, never a null
// pointer.
TEST_F(PublicObjectForwarding, AnEmptyDocumentIdBecomesAnEmptyTextNeverNullData) {
  auto owned = std::make_unique<RecordingAnnotationSession>();
  owned->docId = "";
  KelvoAnnotationImpl annotation(std::move(owned));
  const KLString docId = annotation.getCurrentDocId();
  ASSERT_NE(docId.data, nullptr);
  EXPECT_STREQ(docId.data, "");
  // The size counts the terminating null, so the empty text has size 1.
  EXPECT_EQ(docId.size, 1);
}

// The view proxy goes to the session's own adapter, which then reaches the host's proxy.
TEST_F(PublicObjectForwarding, TheViewProxyReachesTheSessionsAdapter) {
  // Only setOpaque is overridden, and it records its call as text; every other proxy entry comes
  // from QuietViewProxy.
  struct HostProxy : QuietViewProxy {
    void setOpaque(const char* id, bool opaque) override { seen = call("setOpaque", id, opaque); }
    std::string seen;
  };
  auto owned = std::make_unique<RecordingWhiteboardSession>();
  RecordingWhiteboardSession& session = *owned;
  KelvoWhiteboardImpl whiteboard(std::move(owned));
  HostProxy host;
  // Setting the proxy must succeed and must leave the session with an adapter to call through.
  EXPECT_EQ(whiteboard.setViewProxy(&host), 0);
  ASSERT_NE(session.viewProxyAdapter(), nullptr);
  session.viewProxyAdapter()->setOpaque("wb-rec", true);
  EXPECT_EQ(host.seen, call("setOpaque", "wb-rec", true));
  // The call went from the adapter straight to the host's proxy: the session recorded no operation
  // for it.
  EXPECT_TRUE(session.calls().empty());
}

}  // namespace
}  // namespace kelvo::testing

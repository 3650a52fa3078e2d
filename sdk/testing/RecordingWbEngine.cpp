// The whiteboard engine as the facade tests see it: every operation is recorded under its name
// and answers with the scripted result; setOption also records the option number and its value
// (see optionValueText; its bytes go to "setOption.bytes"); the join, data, user and view calls
// record their arguments (the window calls with the engine, so a test tells old from new, and
// again under "<name>.form" with their form), the snapshot its mode and path; getOption, the page
// counters and the document list answer as scripted. The engine keeps the sink it was made with
// so a test can report through it.
#include "RecordingEngine.h"

#include "engine/IOrvaneWbEngine.h"
#include "foundation/IOrvaneRenderProxy.h"
#include "input/IOrvaneWbExternalController.h"

#include <cstdio>
#include <cstring>

using kelvo::testing::RecordingEngine;

namespace kelvo::testing {

namespace {

// Joins the entries into one string with "|" between them, so a list of urls fits in a single
// recorded argument. For example {"a","b","c"} gives "a|b|c", and an empty list gives "".
std::string joined(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    // The separator depends on whether text is still empty, not on the entry's position. An empty
    // first entry therefore adds no separator: {"", "b"} gives "b", while {"a", "", "c"} gives
    // "a||c".
    text += (text.empty() ? "" : "|") + entry;
  }
  return text;
}

// An option value as text: a 4-byte value as an int32, a 1-byte value as a number, 8 or 16 bytes
// as two or four floats joined by ','; any other size as "0".
std::string optionValueText(const void* value, uint32_t size) {
  // A null value always gives "0", whatever the size, so the size checks below never read through
  // a null pointer.
  if (value == nullptr) {
    return "0";
  }
  // The bytes are copied with memcpy rather than read through a cast pointer, so the value's
  // alignment does not matter. For example, four bytes that hold 30 give "30".
  if (size == sizeof(int32_t)) {
    int32_t number = 0;
    std::memcpy(&number, value, sizeof(number));
    return std::to_string(number);
  }
  // One byte reads as unsigned, so 0 to 255 and never a negative number; a bool option set to true
  // gives "1".
  if (size == 1) {
    return std::to_string(*static_cast<const uint8_t*>(value));
  }
  // Only 8 and 16 bytes go on to the float loop. Sizes such as 2, 12 or 0 fall back to "0", just
  // like an unknown option.
  if (size != 2 * sizeof(float) && size != 4 * sizeof(float)) {
    return "0";
  }
  std::string text;
  // Walks the value one float at a time. With 8 bytes that hold 1.5 and 2, the loop runs twice and
  // gives "1.5,2"; 16 bytes give four numbers.
  for (uint32_t offset = 0; offset < size; offset += sizeof(float)) {
    float number = 0.0f;
    std::memcpy(&number, static_cast<const char*>(value) + offset, sizeof(number));
    char buffer[32];
    // "%g" keeps six significant digits, so this text can differ from numberText for the same
    // float. 0.1234567f is written here as "0.123457". The 32-byte buffer holds any float printed
    // this way.
    std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(number));
    text += (offset == 0 ? "" : ",") + std::string(buffer);
  }
  return text;
}

// An out value a test scripted under name (a whole number), written over the caller's preset.
void writeScripted(const std::string& name, float& out) {
  // Unscripted names leave out unchanged, so a test can tell a preset value from a scripted one.
  // Since results are ints, scripting 2 writes 2.0f and fractions cannot be scripted.
  if (RecordingEngine::instance().isScripted(name)) {
    out = static_cast<float>(RecordingEngine::instance().resultOf(name));
  }
}

// The four components in r, g, b, a order, each through numberText. A test compares against four
// strings, not against a packed color.
std::vector<std::string> colorArgs(const OvColor& color) {
  return {numberText(color.r), numberText(color.g), numberText(color.b), numberText(color.a)};
}

// The engine's input controller: every call recorded as "input." and its name.
class RecordingInputController final : public IOrvaneWbExternalController {
 public:
  // Returns an empty shared_ptr. No result is read for this name, so scripting
  // "input.onShapeDrawStart" has no effect on what the caller gets.
  std::shared_ptr<IOvShapeObj> onShapeDrawStart(OvWbDrawType, OvPoint) override {
    RecordingEngine::instance().record("input.onShapeDrawStart", {});
    return {};
  }
  // Like most int methods here, it records with no arguments and answers with the result scripted
  // under its own recorded name, or 0 when nothing is scripted.
  int onShapeDrawInProgress(OvPoint, bool) override {
    RecordingEngine::instance().record("input.onShapeDrawInProgress", {});
    return RecordingEngine::instance().resultOf("input.onShapeDrawInProgress");
  }
  int onShapeDrawEnd(OvPoint) override {
    RecordingEngine::instance().record("input.onShapeDrawEnd", {});
    return RecordingEngine::instance().resultOf("input.onShapeDrawEnd");
  }
  int onShapeDrawCancel() override {
    RecordingEngine::instance().record("input.onShapeDrawCancel", {});
    return RecordingEngine::instance().resultOf("input.onShapeDrawCancel");
  }
  int onTextInput(OvTextFormat, const char*, size_t, OvPoint) override {
    RecordingEngine::instance().record("input.onTextInput", {});
    return RecordingEngine::instance().resultOf("input.onTextInput");
  }
  int onTextDraw(OvTextFormat, const char*, size_t, OvRect) override {
    RecordingEngine::instance().record("input.onTextDraw", {});
    return RecordingEngine::instance().resultOf("input.onTextDraw");
  }
  // Records the order, the local path, the url and the page.
  int onImageDraw(OvOrderType order, std::string localPath, std::string url, uint32_t number) override {
    // The order enum is written as its number through std::to_string. The args are order, local
    // path, url, page, so a test checks index 0 to 3 in that order.
    RecordingEngine::instance().record("input.onImageDraw",
                                       {std::to_string(order), localPath, url, std::to_string(number)});
    return RecordingEngine::instance().resultOf("input.onImageDraw");
  }
  int onMediaDraw(std::string, std::string, OvWbDrawType) override {
    RecordingEngine::instance().record("input.onMediaDraw", {});
    return RecordingEngine::instance().resultOf("input.onMediaDraw");
  }
  int onMediaUpdate(std::shared_ptr<IOvShapeObj>, OvMediaPlay) override {
    RecordingEngine::instance().record("input.onMediaUpdate", {});
    return RecordingEngine::instance().resultOf("input.onMediaUpdate");
  }
  int onLaserDraw(OvPoint, bool) override {
    RecordingEngine::instance().record("input.onLaserDraw", {});
    return RecordingEngine::instance().resultOf("input.onLaserDraw");
  }
  int onEraserPosDraw(OvPoint, bool) override {
    RecordingEngine::instance().record("input.onEraserPosDraw", {});
    return RecordingEngine::instance().resultOf("input.onEraserPosDraw");
  }
  std::shared_ptr<IOvShapeObj> onInShapeRgn(OvPoint) override {
    RecordingEngine::instance().record("input.onInShapeRgn", {});
    return {};
  }
  // A bool is recorded as "1" or "0", the same form the engine methods below use for their flags.
  int setAutoSelected(bool on) override {
    RecordingEngine::instance().record("input.setAutoSelected", {on ? "1" : "0"});
    return RecordingEngine::instance().resultOf("input.setAutoSelected");
  }
  // All three onShapeSelect overloads record under one name with no arguments, so the record does
  // not show which one the facade used. Each returns an empty result.
  std::shared_ptr<IOvShapeObj> onShapeSelect(OvPoint) override {
    RecordingEngine::instance().record("input.onShapeSelect", {});
    return {};
  }
  std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvPoint, OvPoint) override {
    RecordingEngine::instance().record("input.onShapeSelect", {});
    return {};
  }
  std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvRectRgn) override {
    RecordingEngine::instance().record("input.onShapeSelect", {});
    return {};
  }
  int onShapeUnselect() override {
    RecordingEngine::instance().record("input.onShapeUnselect", {});
    return RecordingEngine::instance().resultOf("input.onShapeUnselect");
  }
  int onShapeActionGroupBegin(OrvaneWbDrawEvent) override {
    RecordingEngine::instance().record("input.onShapeActionGroupBegin", {});
    return RecordingEngine::instance().resultOf("input.onShapeActionGroupBegin");
  }
  int onShapeMove(OvRectRgn, std::shared_ptr<IOvShapeObj>, std::shared_ptr<std::vector<OvPoint>>) override {
    RecordingEngine::instance().record("input.onShapeMove", {});
    return RecordingEngine::instance().resultOf("input.onShapeMove");
  }
  // Both onShapeRemove overloads share one name and one scripted result, so a single script
  // answers either form.
  int onShapeRemove(std::shared_ptr<IOvShapeObj>) override {
    RecordingEngine::instance().record("input.onShapeRemove", {});
    return RecordingEngine::instance().resultOf("input.onShapeRemove");
  }
  // This form takes no shape, yet its record is the same as the one-shape form.
  int onShapeRemove() override {
    RecordingEngine::instance().record("input.onShapeRemove", {});
    return RecordingEngine::instance().resultOf("input.onShapeRemove");
  }
  int onShapeReorder(OvOrderType, std::shared_ptr<IOvShapeObj>) override {
    RecordingEngine::instance().record("input.onShapeReorder", {});
    return RecordingEngine::instance().resultOf("input.onShapeReorder");
  }
  int onTextUpdate(OvTextFormat, const char*, size_t, OvRect, std::shared_ptr<IOvShapeObj>) override {
    RecordingEngine::instance().record("input.onTextUpdate", {});
    return RecordingEngine::instance().resultOf("input.onTextUpdate");
  }
  int onShapeActionGroupEnd(OrvaneWbDrawEvent) override {
    RecordingEngine::instance().record("input.onShapeActionGroupEnd", {});
    return RecordingEngine::instance().resultOf("input.onShapeActionGroupEnd");
  }
  int onShapeActionGroupCancel() override {
    RecordingEngine::instance().record("input.onShapeActionGroupCancel", {});
    return RecordingEngine::instance().resultOf("input.onShapeActionGroupCancel");
  }
  int onShapeCopy() override {
    RecordingEngine::instance().record("input.onShapeCopy", {});
    return RecordingEngine::instance().resultOf("input.onShapeCopy");
  }
  int onShapePaste(std::vector<std::shared_ptr<IOvShapeObj>>) override {
    RecordingEngine::instance().record("input.onShapePaste", {});
    return RecordingEngine::instance().resultOf("input.onShapePaste");
  }
  // Both onShapeClip overloads, one point or two, record the same entry and answer the same
  // scripted result.
  int onShapeClip(OvPoint) override {
    RecordingEngine::instance().record("input.onShapeClip", {});
    return RecordingEngine::instance().resultOf("input.onShapeClip");
  }
  int onShapeClip(OvPoint, OvPoint) override {
    RecordingEngine::instance().record("input.onShapeClip", {});
    return RecordingEngine::instance().resultOf("input.onShapeClip");
  }
  int onCursorPos(OvPoint, bool, OrvaneAlign) override {
    RecordingEngine::instance().record("input.onCursorPos", {});
    return RecordingEngine::instance().resultOf("input.onCursorPos");
  }
  int onCursorClear(bool) override {
    RecordingEngine::instance().record("input.onCursorClear", {});
    return RecordingEngine::instance().resultOf("input.onCursorClear");
  }
  int onLaserCheck() override {
    RecordingEngine::instance().record("input.onLaserCheck", {});
    return RecordingEngine::instance().resultOf("input.onLaserCheck");
  }
  int onViewClose() override {
    RecordingEngine::instance().record("input.onViewClose", {});
    return RecordingEngine::instance().resultOf("input.onViewClose");
  }
  // The line color's four components become four arguments. setFillColor, setFontColor and
  // setBgColor record the same way under their own names.
  int setLineColor(OvColor color) override {
    RecordingEngine::instance().record("input.setLineColor", colorArgs(color));
    return RecordingEngine::instance().resultOf("input.setLineColor");
  }
  int setLineWidth(uint32_t width) override {
    RecordingEngine::instance().record("input.setLineWidth", {std::to_string(width)});
    return RecordingEngine::instance().resultOf("input.setLineWidth");
  }
  int setFillColor(OvColor color) override {
    RecordingEngine::instance().record("input.setFillColor", colorArgs(color));
    return RecordingEngine::instance().resultOf("input.setFillColor");
  }
  int setFillType(OvFillType type) override {
    RecordingEngine::instance().record("input.setFillType", {std::to_string(static_cast<int>(type))});
    return RecordingEngine::instance().resultOf("input.setFillType");
  }
  int setFontStyle(OvFontStyle style) override {
    RecordingEngine::instance().record("input.setFontStyle", {std::to_string(static_cast<int>(style))});
    return RecordingEngine::instance().resultOf("input.setFontStyle");
  }
  int setFontSize(uint32_t size) override {
    RecordingEngine::instance().record("input.setFontSize", {std::to_string(size)});
    return RecordingEngine::instance().resultOf("input.setFontSize");
  }
  int setFontColor(OvColor color) override {
    RecordingEngine::instance().record("input.setFontColor", colorArgs(color));
    return RecordingEngine::instance().resultOf("input.setFontColor");
  }
  int setBgColor(OvColor color) override {
    RecordingEngine::instance().record("input.setBgColor", colorArgs(color));
    return RecordingEngine::instance().resultOf("input.setBgColor");
  }
  // The eraser size is not recorded; only the fact of the call is, so a test can check that it was
  // called but not with what value.
  int setEraserSize(float) override {
    RecordingEngine::instance().record("input.setEraserSize", {});
    return RecordingEngine::instance().resultOf("input.setEraserSize");
  }
  int setDrawType(OvWbDrawType type) override {
    RecordingEngine::instance().record("input.setDrawType", {std::to_string(static_cast<int>(type))});
    return RecordingEngine::instance().resultOf("input.setDrawType");
  }
  // Records the id, the image and the flag as "1" or "0", in the order they were passed.
  int addStamp(std::string id, std::string image, bool flag) override {
    RecordingEngine::instance().record("input.addStamp", {id, image, flag ? "1" : "0"});
    return RecordingEngine::instance().resultOf("input.addStamp");
  }
  int setStamp(std::string id) override {
    RecordingEngine::instance().record("input.setStamp", {id});
    return RecordingEngine::instance().resultOf("input.setStamp");
  }
  int enableCursorSync(bool) override {
    RecordingEngine::instance().record("input.enableCursorSync", {});
    return RecordingEngine::instance().resultOf("input.enableCursorSync");
  }
  int enableLocalCursorLabel(bool) override {
    RecordingEngine::instance().record("input.enableLocalCursorLabel", {});
    return RecordingEngine::instance().resultOf("input.enableLocalCursorLabel");
  }
  int enableCursorSyncFinalOnly(bool) override {
    RecordingEngine::instance().record("input.enableCursorSyncFinalOnly", {});
    return RecordingEngine::instance().resultOf("input.enableCursorSyncFinalOnly");
  }
  int enableDrawSyncFinalOnly(bool) override {
    RecordingEngine::instance().record("input.enableDrawSyncFinalOnly", {});
    return RecordingEngine::instance().resultOf("input.enableDrawSyncFinalOnly");
  }
  int enableMovePosSync(bool) override {
    RecordingEngine::instance().record("input.enableMovePosSync", {});
    return RecordingEngine::instance().resultOf("input.enableMovePosSync");
  }
  int enableMultiSelect(bool) override {
    RecordingEngine::instance().record("input.enableMultiSelect", {});
    return RecordingEngine::instance().resultOf("input.enableMultiSelect");
  }
  int enableShowSelectLabel(bool) override {
    RecordingEngine::instance().record("input.enableShowSelectLabel", {});
    return RecordingEngine::instance().resultOf("input.enableShowSelectLabel");
  }
  int enableTouchScreenMode(bool) override {
    RecordingEngine::instance().record("input.enableTouchScreenMode", {});
    return RecordingEngine::instance().resultOf("input.enableTouchScreenMode");
  }
  int enableLowRefreshRate(bool) override {
    RecordingEngine::instance().record("input.enableLowRefreshRate", {});
    return RecordingEngine::instance().resultOf("input.enableLowRefreshRate");
  }
  // Records the page number and then the auto-switch flag. removeWbPage below records the page and
  // its switch-next flag the same way.
  int addWbPage(uint32_t page, bool autoSwitch) override {
    RecordingEngine::instance().record("input.addWbPage", {std::to_string(page), autoSwitch ? "1" : "0"});
    return RecordingEngine::instance().resultOf("input.addWbPage");
  }
  int removeWbPage(uint32_t page, bool switchNext) override {
    RecordingEngine::instance().record("input.removeWbPage", {std::to_string(page), switchNext ? "1" : "0"});
    return RecordingEngine::instance().resultOf("input.removeWbPage");
  }
  int selectWbPage(uint32_t page) override {
    RecordingEngine::instance().record("input.selectWbPage", {std::to_string(page)});
    return RecordingEngine::instance().resultOf("input.selectWbPage");
  }
  int nextWbPage() override {
    RecordingEngine::instance().record("input.nextWbPage", {});
    return RecordingEngine::instance().resultOf("input.nextWbPage");
  }
  int prevWbPage() override {
    RecordingEngine::instance().record("input.prevWbPage", {});
    return RecordingEngine::instance().resultOf("input.prevWbPage");
  }
  int nextStep() override {
    RecordingEngine::instance().record("input.nextStep", {});
    return RecordingEngine::instance().resultOf("input.nextStep");
  }
  int prevStep() override {
    RecordingEngine::instance().record("input.prevStep", {});
    return RecordingEngine::instance().resultOf("input.prevStep");
  }
  int undo() override {
    RecordingEngine::instance().record("input.undo", {});
    return RecordingEngine::instance().resultOf("input.undo");
  }
  int redo() override {
    RecordingEngine::instance().record("input.redo", {});
    return RecordingEngine::instance().resultOf("input.redo");
  }
  int clearHistory() override {
    RecordingEngine::instance().record("input.clearHistory", {});
    return RecordingEngine::instance().resultOf("input.clearHistory");
  }
  // The snapshot mode is recorded as its int value, followed by the path. saveWhiteboardFile on
  // the engine records its mode the same way.
  int snapshot(OrvaneSnapshotMode mode, std::string path) override {
    RecordingEngine::instance().record("input.snapshot", {std::to_string(static_cast<int>(mode)), path});
    return RecordingEngine::instance().resultOf("input.snapshot");
  }
  // The void methods only record; no result is read, so scripting their names has no effect.
  void setCallback(Callback*) override {
    RecordingEngine::instance().record("input.setCallback", {});
    
  }
  void setUserInfo(orvane::UserID, std::string) override {
    RecordingEngine::instance().record("input.setUserInfo", {});
    
  }
  void cleanup() override {
    RecordingEngine::instance().record("input.cleanup", {});
    
  }
  int setMaxDrawDuration(uint32_t) override {
    RecordingEngine::instance().record("input.setMaxDrawDuration", {});
    return RecordingEngine::instance().resultOf("input.setMaxDrawDuration");
  }
  int setMaxPathPointNum(uint32_t) override {
    RecordingEngine::instance().record("input.setMaxPathPointNum", {});
    return RecordingEngine::instance().resultOf("input.setMaxPathPointNum");
  }
  // The scripted int is cast straight to the enum, so an unscripted call answers the enum value 0.
  OvWbDrawType getDrawType() override {
    RecordingEngine::instance().record("input.getDrawType", {});
    return static_cast<OvWbDrawType>(RecordingEngine::instance().resultOf("input.getDrawType"));
  }
  // Answers a value-initialized format, whatever is scripted. getActionCount and getLineWidth
  // below answer 0 the same way.
  OvTextFormat getTextFormat() override {
    RecordingEngine::instance().record("input.getTextFormat", {});
    return {};
  }
  uint32_t getActionCount() override {
    RecordingEngine::instance().record("input.getActionCount", {});
    return {};
  }
  // The color out-parameter is never written; only the int result comes from the script.
  int getBgColor(OvColor&) override {
    RecordingEngine::instance().record("input.getBgColor", {});
    return RecordingEngine::instance().resultOf("input.getBgColor");
  }
  uint32_t getLineWidth() override {
    RecordingEngine::instance().record("input.getLineWidth", {});
    return {};
  }
  // Neither bool out-parameter is written, so the caller keeps whatever it preset.
  int getUndoRedoStatus(bool&, bool&) override {
    RecordingEngine::instance().record("input.getUndoRedoStatus", {});
    return RecordingEngine::instance().resultOf("input.getUndoRedoStatus");
  }
  void getStats(OrvaneWbExternalControllerStats&, bool) override {
    RecordingEngine::instance().record("input.getStats", {});
    
  }
};

// The engine object that createOrvaneWbEngine hands to the facade. Each override records under the
// method's own name and answers the result scripted for that name. Calls that must tell engines
// apart put this engine's pointer text first.
class RecordingWbEngine final : public IOrvaneWbEngine {
 public:
  // Keeps the sink it was made with only so that sinkOf can return it. Nothing in this engine
  // calls through it.
  explicit RecordingWbEngine(IOrvaneWbEngineSink* sink) : sink_(sink) {}
  IOrvaneWbEngineSink* sink() const { return sink_; }

  // The first argument is this engine's pointer text, so after a re-create a test can tell which
  // engine a join went to. destroyOrvaneWbEngine records the same text.
  int onWhiteboardJoined(std::string channelId, std::string nid) override {
    RecordingEngine::instance().record("onWhiteboardJoined", {pointerText(this), channelId, nid});
    return RecordingEngine::instance().resultOf("onWhiteboardJoined");
  }
  int onWhiteboardLeft(int reason) override {
    // The reason is recorded as a number after the engine's pointer text.
    RecordingEngine::instance().record("onWhiteboardLeft", {pointerText(this), std::to_string(reason)});
    return RecordingEngine::instance().resultOf("onWhiteboardLeft");
  }
  // Unlike join and leave, no engine pointer is recorded here, only the flag.
  int onWhiteboardSynced(bool synced) override {
    RecordingEngine::instance().record("onWhiteboardSynced", {synced ? "1" : "0"});
    return RecordingEngine::instance().resultOf("onWhiteboardSynced");
  }
  // The bytes are kept raw as a std::string and not hex-encoded, so embedded zeros survive. A
  // length of zero or less records an empty string.
  int onDataReceived(unsigned char* data, int length) override {
    RecordingEngine::instance().record("onDataReceived",
                                       {std::string(reinterpret_cast<const char*>(data), length > 0 ? length : 0)});
    return RecordingEngine::instance().resultOf("onDataReceived");
  }
  // Records the type, then every message.
  int onDataListReceived(OrvaneWbDataType type, std::vector<std::string> messages) override {
    // The messages vector is taken by value, so the type can be put in front of it and the vector
    // moved into the record without copying each message again.
    messages.insert(messages.begin(), std::to_string(type));
    RecordingEngine::instance().record("onDataListReceived", std::move(messages));
    return RecordingEngine::instance().resultOf("onDataListReceived");
  }
  // Records type, sub type, message type, user id, app id, then every id.
  int onDataClearReceived(OrvaneClearReqType clearType, OrvaneClearReqType subType, std::string messageType,
                          orvane::UserID user, std::vector<std::string> ids) override {
    // Puts five entries before the ids: clear type, sub type, message type, user id and app id.
    // The first id is therefore at index 5.
    ids.insert(ids.begin(), {std::to_string(clearType), std::to_string(subType), messageType, user.userId, user.appId});
    RecordingEngine::instance().record("onDataClearReceived", std::move(ids));
    return RecordingEngine::instance().resultOf("onDataClearReceived");
  }
  int setDataObserver(IOrvaneWbDataObserver*) override {
    RecordingEngine::instance().record("setDataObserver", {});
    return RecordingEngine::instance().resultOf("setDataObserver");
  }
  int setUserName(orvane::UserID user, const char* name) override {
    RecordingEngine::instance().record("setUserName",
                                       {pointerText(this), user.userId, user.appId, name != nullptr ? name : "(null)"});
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
  int clearWhiteBoard(bool curPage, OrvaneClearReqType type) override {
    RecordingEngine::instance().record("clearWhiteBoard", {curPage ? "1" : "0", std::to_string(type)});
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
  int addWhiteBoardView(std::string id) override {
    // Every view call makes two records. This one keeps the engine and the argument, and the
    // ".form" record below keeps which overload ran.
    RecordingEngine::instance().record("addWhiteBoardView", {pointerText(this), id});
    // The "id" tag marks the string overload. The first record alone cannot tell a string id from
    // a window's pointer text.
    RecordingEngine::instance().record("addWhiteBoardView.form", {"id", id});
    return RecordingEngine::instance().resultOf("addWhiteBoardView");
  }
  int removeWhiteBoardView(std::string id) override {
    RecordingEngine::instance().record("removeWhiteBoardView", {pointerText(this), id});
    RecordingEngine::instance().record("removeWhiteBoardView.form", {"id", id});
    return RecordingEngine::instance().resultOf("removeWhiteBoardView");
  }
  int addWhiteBoardView(void* handle) override {
    // The window handle goes through pointerText, so it compares against pointerText of the handle
    // the test passed.
    RecordingEngine::instance().record("addWhiteBoardView", {pointerText(this), pointerText(handle)});
    // The "window" tag marks the handle overload, the counterpart of "id" above.
    RecordingEngine::instance().record("addWhiteBoardView.form", {"window", pointerText(handle)});
    return RecordingEngine::instance().resultOf("addWhiteBoardView");
  }
  int removeWhiteBoardView(void* handle) override {
    // Removal records the same two entries as adding, in the same order, so a test can match an
    // add with its remove.
    RecordingEngine::instance().record("removeWhiteBoardView", {pointerText(this), pointerText(handle)});
    RecordingEngine::instance().record("removeWhiteBoardView.form", {"window", pointerText(handle)});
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
  int setWhiteboardViewZoomRatio(float scale) override {
    // Floats are recorded through numberText, so a test builds its expected text with the same
    // function.
    RecordingEngine::instance().record("setWhiteboardViewZoomRatio", {numberText(scale)});
    return RecordingEngine::instance().resultOf("setWhiteboardViewZoomRatio");
  }
  int setWhiteboardViewZoomRatioWithTranslate(float scale, float tx, float ty) override {
    RecordingEngine::instance().record("setWhiteboardViewZoomRatioWithTranslate", {numberText(scale), numberText(tx), numberText(ty)});
    return RecordingEngine::instance().resultOf("setWhiteboardViewZoomRatioWithTranslate");
  }
  int updateWhiteboardViewWithOffset(float dx, float dy) override {
    RecordingEngine::instance().record("updateWhiteboardViewWithOffset", {numberText(dx), numberText(dy)});
    return RecordingEngine::instance().resultOf("updateWhiteboardViewWithOffset");
  }
  int updateWhiteboardViewWithScale(float factor, OvPoint centre) override {
    // Records the factor and then the centre's x and y as three separate arguments.
    RecordingEngine::instance().record("updateWhiteboardViewWithScale",
                                       {numberText(factor), numberText(centre.x), numberText(centre.y)});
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
  int setWhiteboardMinScale(float scale) override {
    RecordingEngine::instance().record("setWhiteboardMinScale", {numberText(scale)});
    return RecordingEngine::instance().resultOf("setWhiteboardMinScale");
  }
  int setWhiteboardMaxScale(float scale) override {
    RecordingEngine::instance().record("setWhiteboardMaxScale", {numberText(scale)});
    return RecordingEngine::instance().resultOf("setWhiteboardMaxScale");
  }
  int setViewBaseScale(float scale) override {
    RecordingEngine::instance().record("setViewBaseScale", {numberText(scale)});
    return RecordingEngine::instance().resultOf("setViewBaseScale");
  }
  int setViewBaseScaleWithTranslate(float scale, float tx, float ty) override {
    RecordingEngine::instance().record("setViewBaseScaleWithTranslate", {numberText(scale), numberText(tx), numberText(ty)});
    return RecordingEngine::instance().resultOf("setViewBaseScaleWithTranslate");
  }
  int setViewBaseMinScale(float scale) override {
    RecordingEngine::instance().record("setViewBaseMinScale", {numberText(scale)});
    return RecordingEngine::instance().resultOf("setViewBaseMinScale");
  }
  int setViewBaseMaxScale(float scale) override {
    RecordingEngine::instance().record("setViewBaseMaxScale", {numberText(scale)});
    return RecordingEngine::instance().resultOf("setViewBaseMaxScale");
  }
  int getWhiteboardViewInfo(OvPoint&, OvSize&, float& scale) override {
    RecordingEngine::instance().record("getWhiteboardViewInfo", {});
    // Only the scale can be scripted. The point and the size keep the caller's preset values.
    writeScripted("getWhiteboardViewInfo.scale", scale);
    return RecordingEngine::instance().resultOf("getWhiteboardViewInfo");
  }
  int getWhiteboardScaleRange(float&, float&) override {
    // Neither bound is written, so the facade sees its own preset values whatever is scripted.
    RecordingEngine::instance().record("getWhiteboardScaleRange", {});
    return RecordingEngine::instance().resultOf("getWhiteboardScaleRange");
  }
  int getWhiteboardInitPos(OvPoint&, float& scale) override {
    RecordingEngine::instance().record("getWhiteboardInitPos", {});
    // The init position's scale uses its own script name, separate from the view info's scale.
    writeScripted("getWhiteboardInitPos.scale", scale);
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
  // Records the file id, then width and height of each page.
  int onPdfLoadComplete(const std::string& fileId, std::vector<OvSize> pages) override {
    // The file id comes first, then two numbers per page. For example, fileId "f" with pages
    // 100x200 and 300x400 gives {"f","100","200","300","400"}.
    std::vector<std::string> args{fileId};
    for (const OvSize& page : pages) {
      args.push_back(numberText(page.width));
      args.push_back(numberText(page.height));
    }
    RecordingEngine::instance().record("onPdfLoadComplete", std::move(args));
    return RecordingEngine::instance().resultOf("onPdfLoadComplete");
  }
  int onPdfSnapshotComplete(const std::string& fileId, const std::string& path) override {
    RecordingEngine::instance().record("onPdfSnapshotComplete", {fileId, path});
    return RecordingEngine::instance().resultOf("onPdfSnapshotComplete");
  }
  int setWhiteboardFile(std::vector<std::string>) override {
    RecordingEngine::instance().record("setWhiteboardFile", {});
    return RecordingEngine::instance().resultOf("setWhiteboardFile");
  }
  // Records id, name, type, aux0, then "|"-joined urls and urls2; the page count and size go to
  // "addWhiteboardFile.pages" (id, name, type, pages, width, height).
  int addWhiteboardFile(std::string fileId, std::string name, OrvaneWhiteboardFile file) override {
    // The pages entry is recorded before the main entry, so in calls() it comes first. The numbers
    // are written with std::to_string, not numberText.
    RecordingEngine::instance().record("addWhiteboardFile.pages",
                                       {fileId, name, std::to_string(file.type), std::to_string(file.pageCount),
                                        std::to_string(file.width), std::to_string(file.height)});
    // The aux0 field is recorded as it stands, and each url list becomes one joined argument.
    RecordingEngine::instance().record("addWhiteboardFile", {fileId, name, std::to_string(file.type), file.aux0,
                                                             joined(file.urls), joined(file.urls2)});
    return RecordingEngine::instance().resultOf("addWhiteboardFile");
  }
  int removeWhiteboardFile(std::string id) override {
    RecordingEngine::instance().record("removeWhiteboardFile", {id});
    return RecordingEngine::instance().resultOf("removeWhiteboardFile");
  }
  int updateWhiteboardFile(std::string, OrvaneWhiteboardFile) override {
    RecordingEngine::instance().record("updateWhiteboardFile", {});
    return RecordingEngine::instance().resultOf("updateWhiteboardFile");
  }
  int switchWhiteboardFile(std::string fileId) override {
    RecordingEngine::instance().record("switchWhiteboardFile", {fileId});
    return RecordingEngine::instance().resultOf("switchWhiteboardFile");
  }
  int saveWhiteboardFile(std::string id, std::string dir, OrvaneSnapshotMode mode) override {
    RecordingEngine::instance().record("saveWhiteboardFile", {id, dir, std::to_string(static_cast<int>(mode))});
    return RecordingEngine::instance().resultOf("saveWhiteboardFile");
  }
  int copyWhiteboardFilePage(std::string src, uint32_t srcPage, std::string dst, uint32_t dstPage,
                             bool clear) override {
    RecordingEngine::instance().record("copyWhiteboardFilePage",
                                       {src, std::to_string(srcPage), dst, std::to_string(dstPage), clear ? "1" : "0"});
    return RecordingEngine::instance().resultOf("copyWhiteboardFilePage");
  }
  uint32_t getWhiteboardFileCount() override {
    RecordingEngine::instance().record("getWhiteboardFileCount", {});
    // A scripted -1 becomes 4294967295 through the unsigned cast. An unscripted call answers 0
    // files.
    return static_cast<uint32_t>(RecordingEngine::instance().resultOf("getWhiteboardFileCount"));
  }
  // "file<index>", or empty for the index scripted under "getWhiteboardFileId.empty".
  std::string getWhiteboardFileId(uint32_t index) override {
    RecordingEngine::instance().record("getWhiteboardFileId", {std::to_string(index)});
    // The match is against index plus one, so the unscripted 0 never empties a slot. Scripting 3
    // makes index 2 answer empty, while index 0 answers "file0".
    if (RecordingEngine::instance().resultOf("getWhiteboardFileId.empty") == static_cast<int>(index) + 1) {
      return {};
    }
    return "file" + std::to_string(index);
  }
  std::string getCurrentWhiteboardFileId() override {
    RecordingEngine::instance().record("getCurrentWhiteboardFileId", {});
    // Always answers an empty id; nothing scripted changes it.
    return {};
  }
  OrvaneWhiteboardFileInfo getWhiteboardFileInfo(std::string) override {
    RecordingEngine::instance().record("getWhiteboardFileInfo", {});
    // Always answers a value-initialized file info.
    return {};
  }
  int setOption(OrvaneEngineOptionType type, void* value, uint32_t size) override {
    // Records the option number, its value as text and the byte count. An option of unusual size
    // still shows up here, with "0" as its value text.
    RecordingEngine::instance().record("setOption", {std::to_string(type), optionValueText(value, size), std::to_string(size)});
    // The value's bytes, for options of any size.
    RecordingEngine::instance().record("setOption.bytes", {std::to_string(type), bytesText(value, size)});
    return RecordingEngine::instance().resultOf("setOption");
  }
  // A 4-byte option reads the value scripted under "getOption.<number>", when there is one.
  int getOption(OrvaneEngineOptionType type, void* value, uint32_t size) override {
    RecordingEngine::instance().record("getOption", {std::to_string(type), std::to_string(size)});
    const std::string scripted = "getOption." + std::to_string(type);
    // All three conditions are needed: a value to write to, exactly four bytes, and a script for
    // this option. Scripting "getOption.7" as 30 makes getOption(7, &n, 4) leave 30 in n.
    if (value != nullptr && size == sizeof(int32_t) && RecordingEngine::instance().isScripted(scripted)) {
      const int32_t number = RecordingEngine::instance().resultOf(scripted);
      std::memcpy(value, &number, sizeof(number));
    }
    // The return code is scripted apart from the value written, under the plain "getOption" name.
    return RecordingEngine::instance().resultOf("getOption");
  }
  // Hands out the input controller unless the script answers -1.
  int getWbExternalController(IOrvaneWbExternalController** out) override {
    RecordingEngine::instance().record("getWbExternalController", {});
    // The result is read once and used both for the hand-out and as the answer.
    const int result = RecordingEngine::instance().resultOf("getWbExternalController");
    // Only -1 withholds the controller, and then *out keeps its preset value. Any other result,
    // including other errors, still hands it out.
    if (out != nullptr && result != -1) {
      *out = &input_;
    }
    return result;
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
  // The sink passed at creation, returned by sinkOf.
  IOrvaneWbEngineSink* sink_;
  // A member, so every request on one engine hands out the same controller, and it lives exactly
  // as long as the engine does.
  RecordingInputController input_;
};

}  // namespace

// The cast is unchecked, so the engine must be one made by createOrvaneWbEngine here. A null
// engine gives a null sink.
IOrvaneWbEngineSink* sinkOf(IOrvaneWbEngine* engine) {
  return engine != nullptr ? static_cast<RecordingWbEngine*>(engine)->sink() : nullptr;
}

}  // namespace kelvo::testing

// A null engine when "createOrvaneWbEngine" is scripted to -1.
IOrvaneWbEngine* createOrvaneWbEngine(OrvaneWbEngineConfig& config, orvane::OrvaneCacheMgr* cacheMgr,
                                      IOrvaneRenderProxy* renderProxy, IOrvaneWbEngineSink* sink) {
  // Records even when creation is scripted to fail, so a test can check the arguments of a failed
  // create. A null config id is recorded as "(null)".
  RecordingEngine::instance().record("createOrvaneWbEngine",
                                     {config.id != nullptr ? config.id : "(null)", kelvo::testing::pointerText(cacheMgr),
                                      kelvo::testing::pointerText(renderProxy), kelvo::testing::pointerText(sink)});
  // The configuration's size and view switches: width, height, ratio mode, renderLocal, enableZoom.
  RecordingEngine::instance().record("createOrvaneWbEngine.config",
                                     {kelvo::testing::numberText(config.width), kelvo::testing::numberText(config.height),
                                      std::to_string(config.ratioMode), config.renderLocal ? "1" : "0",
                                      config.enableZoom ? "1" : "0"});
  // Both records are already made before this check, so a failed create still shows two entries in
  // calls().
  if (RecordingEngine::instance().resultOf("createOrvaneWbEngine") == -1) {
    return nullptr;
  }
  // The caller owns the new engine and releases it through destroyOrvaneWbEngine.
  return new kelvo::testing::RecordingWbEngine(sink);
}

void destroyOrvaneWbEngine(IOrvaneWbEngine*& engine) {
  // The record is made before the delete, so the pointer text still matches the text the engine
  // recorded in its own calls.
  RecordingEngine::instance().record("destroyOrvaneWbEngine", {kelvo::testing::pointerText(engine)});
  delete engine;
  // The caller's pointer is cleared through the reference, so the facade's copy no longer points
  // at the deleted engine.
  engine = nullptr;
}

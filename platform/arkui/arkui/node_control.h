// Test control of the ArkUI node stand-in: what the UI framework would do on its own (sizes of
// content, measure and layout passes, input into text areas, drawing dirty nodes) and what tests
// read back (node contents, pictures of draw events, calls made off the UI thread).
#pragma once

#include "arkui/native_node.h"
#include "native_drawing/canvas_record.h"

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zv::platform::arkui {

// Node content the host would hand over.
ArkUI_NodeContentHandle createNodeContent();
void disposeNodeContent(ArkUI_NodeContentHandle content);
std::vector<ArkUI_NodeHandle> nodeContentChildren(ArkUI_NodeContentHandle content);

// Nodes created and not yet disposed.
size_t liveNodeCount();
ArkUI_NodeType nodeType(ArkUI_NodeHandle node);

// The size a node measures to when no width, height or percent attribute is set (the size of its
// content), in pixels.
void setIntrinsicSize(ArkUI_NodeHandle node, int32_t width, int32_t height);

// A measure pass from root with a constraint of 0..maxWidth x 0..maxHeight, then a layout pass
// placing root at (0, 0); clears the measure and layout dirty flags of the nodes it reaches.
void measureAndLayout(ArkUI_NodeHandle root, int32_t maxWidth, int32_t maxHeight);
ArkUI_IntOffset layoutPosition(ArkUI_NodeHandle node);

// Whether markDirty was called with the flag since the pass that clears it.
bool isDirty(ArkUI_NodeHandle node, ArkUI_NodeDirtyFlag flag);

// Delivers a node event of the type with the given component values to the node's receivers, when
// the node registered the type. Returns whether it was delivered.
bool dispatchNodeEvent(ArkUI_NodeHandle node, ArkUI_NodeEventType type, const std::vector<ArkUI_NumberValue>& values);
// Typing into a text area: appends the text to NODE_TEXT_AREA_TEXT and reports NODE_TEXT_AREA_ON_CHANGE.
bool typeText(ArkUI_NodeHandle textArea, const std::string& utf8);
// The text area's content now measures width x height: stores NODE_TEXT_AREA_CONTENT_RECT {0, 0, width,
// height} and reports NODE_TEXT_AREA_ON_CONTENT_SIZE_CHANGE with width and height.
bool changeContentSize(ArkUI_NodeHandle textArea, float width, float height);

// What one draw event painted: the node-sized canvas's pixels (RGBA, straight alpha, rows of 4 *
// width bytes, transparent at start) and its record.
struct DrawnPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
    std::vector<zv::platform::drawing::RecordedOperation> operations;
};

// Sends a draw event, each with a fresh canvas of the node's measured size (its width and height
// attributes before any measure), to every node marked NODE_NEED_RENDER that registered the custom
// draw event, and clears the flag. Returns the number of draw events sent.
int flushDrawEvents();
// The picture of the node's last draw event (empty when none).
DrawnPicture lastPicture(ArkUI_NodeHandle node);

// The lookup of the node table fails while unavailable.
void setNodeApiAvailable(bool available);

// Strict mode: every call into the interface records its name and calling thread; calls from any
// thread but the UI thread (the thread that switched strict mode on) are reported.
struct RecordedCall {
    std::string function;
    std::thread::id thread;
};
void setStrictMode(bool on);
std::vector<RecordedCall> recordedCalls();
std::vector<RecordedCall> callsOffUiThread();
// Called for each call made off the UI thread while strict mode is on, on the calling thread, with
// no stand-in lock held; an empty function removes it. strict_ui_thread.h uses it to fail tests.
void setOffUiThreadHandler(std::function<void(const RecordedCall&)> handler);

}  // namespace zv::platform::arkui

// Node mode: the library builds the whiteboard's UI out of ArkUI nodes in a NodeContent the host
// hands over: a container node holding the XComponent node (the board) and the label node (the
// overlay) above it. The engine then passes the NodeContent handle itself to createOrvaneWbRender.
// Both functions are called on the host's UI thread; the thread that builds a view becomes the
// library's UI thread (OrvaneUiThread.h).
#pragma once

#include "ohos/OrvaneUiThread.h"

struct OrvaneWhiteboardView {
    void* nodeContent = nullptr;
    void* reserved = nullptr;  // always null
    bool flag = false;         // the caller's first switch, kept as given
};

// Builds the tree in the NodeContent and returns its record; null (logged) for a null NodeContent
// or when the platform's node table is missing. `xcomponentOpaque` false makes the board's node
// transparent.
OrvaneWhiteboardView* createOrvaneWhiteboardView(void* nodeContent, bool flag, bool xcomponentOpaque);
// Takes the tree out of its NodeContent and releases its nodes; first the render bound to it lets
// go of the overlay node. Frees the record and nulls the caller's pointer; nothing for null.
void destroyOrvaneWhiteboardView(OrvaneWhiteboardView*& view);

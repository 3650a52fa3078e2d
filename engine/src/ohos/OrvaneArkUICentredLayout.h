// The measure and layout of a node that stacks its children centred: it measures to its largest
// child (widths and heights taken separately) and places each child in its middle. Shared by the
// whiteboard container node and the text area node, which register the custom measure and layout
// events and pass them here.
#pragma once

#include "arkui/native_node.h"

class OrvaneArkUIBaseNode;

namespace orvane::nodes {

// The custom event receiver of such nodes: the event's user data is the node's
// OrvaneArkUIBaseNode; measure and layout events go to the two functions below.
void onCentredCustomEvent(ArkUI_NodeCustomEvent* event);

// Measures every child with a copy of the event's constraint (disposed afterwards) and takes the
// largest width and height as the node's own size.
void measureLargestChild(ArkUI_NativeNodeAPI_1* api, ArkUI_NodeHandle node, ArkUI_NodeCustomEvent* event);
// Places the node at the event's position and each child centred in it, rounding toward zero.
void layoutChildrenCentred(ArkUI_NativeNodeAPI_1* api, ArkUI_NodeHandle node, ArkUI_NodeCustomEvent* event);

}  // namespace orvane::nodes

// The render host's views in the host's ArkUI node containers, as the SDK's view functions use
// them: createOrvaneWhiteboardView builds a view's node tree in the container (null for a null
// container), destroyOrvaneWhiteboardView removes it, ignores null and sets the pointer to null.
// The record's first two fields are the container and a reserved null pointer.
#pragma once

struct OrvaneWhiteboardView;

OrvaneWhiteboardView* createOrvaneWhiteboardView(void* container, bool flag, bool opaque);
void destroyOrvaneWhiteboardView(OrvaneWhiteboardView*& view);

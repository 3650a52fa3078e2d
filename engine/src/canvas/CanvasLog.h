#pragma once
// Log lines of a canvas: the engine's tag, the canvas's address and its page id before the text.
#include "foundation/LogMessage.h"

#define CANVAS_LOG(sev) ORVANE_LOG_THIS(sev) << "[" << pageId_ << "] "

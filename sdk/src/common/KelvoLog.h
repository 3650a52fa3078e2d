// Log lines of the SDK facade, written through the engine's LogMessage with its default tag.
// A disabled line costs one comparison; nothing is formatted.
//   KELVO_LOG(LS_INFO) << "text";
//   KELVO_LOG_THIS(LS_INFO) << "text";   // "[0x...] text" inside member functions
#pragma once

#include "foundation/LogMessage.h"

#define KELVO_LOG(sev) \
  !LogMessage::Loggable(sev) ? (void)0 : LogMessageVoidify() & LogMessage(__FILE__, __LINE__, sev).stream()

#define KELVO_LOG_THIS(sev) KELVO_LOG(sev) << "[" << static_cast<const void*>(this) << "] "

// Text of a possibly null pointer for log lines.
inline const char* kelvoTextOr(const char* text, const char* whenNull) { return text != nullptr ? text : whenNull; }

// Finding the object a tagged result or delivery is for. Every way of failing writes one error
// line naming the entry and drops the call: a null or empty tag, a tag that does not read back,
// or a tag naming no object of this engine.
#pragma once

#include "signal/IKelvoSignalObjects.h"
#include "signal/SignalTag.h"

#include <memory>

namespace kelvo {

// The tag text read into tag; false (after the line) when it is null, empty or unreadable.
bool readSignalTag(const char* entry, const char* text, SignalTag& tag);

// The object of a tag already read; null (after the line) when there is none.
std::shared_ptr<IKelvoSignalTarget> targetOfTag(IKelvoSignalObjects& objects, const char* entry,
                                                const SignalTag& tag);

// Both steps.
std::shared_ptr<IKelvoSignalTarget> routeSignalTag(IKelvoSignalObjects& objects, const char* entry, const char* text,
                                                   SignalTag& tag);

// Length of a possibly null text for log lines (capped at the channel's text limit).
size_t signalTextLength(const char* text);

}  // namespace kelvo

/*
 * Turns a result's tag text into the object it addresses: readSignalTag checks and parses the
 * text, targetOfTag looks the object up by the tag's type and identity, and routeSignalTag chains
 * the two. Callers that need only the tag use the first step alone.
 */
#include "signal/SignalTagRoute.h"

#include "common/KelvoLog.h"
#include "signal/SignalJsonText.h"

namespace kelvo {

bool readSignalTag(const char* entry, const char* text, SignalTag& tag) {
  if (text == nullptr) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] tag is null";
    return false;
  }
  if (*text == '\0') {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] tag is empty";
    return false;
  }
  if (!parseSignalTag(text, tag)) {
    // Only the tag's bounded length is logged, never its text.
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << ", tag is not a readable tag, length : " << signalTextLength(text);
    return false;
  }
  return true;
}

std::shared_ptr<IKelvoSignalTarget> targetOfTag(IKelvoSignalObjects& objects, const char* entry,
                                                const SignalTag& tag) {
  std::shared_ptr<IKelvoSignalTarget> target = objects.findTarget(tag.type, tag.identity);
  if (target == nullptr) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << ", no object for tag type : " << tag.type
                        << ", identity : " << tag.identity;
  }
  return target;
}

std::shared_ptr<IKelvoSignalTarget> routeSignalTag(IKelvoSignalObjects& objects, const char* entry, const char* text,
                                                   SignalTag& tag) {
  if (!readSignalTag(entry, text, tag)) {
    return nullptr;
  }
  // On a null result the tag may already hold the parsed members; only a failed read leaves it
  // fresh.
  return targetOfTag(objects, entry, tag);
}

// Counts at most one byte past kMaxChannelTextBytes, so a log line shows an over-long text as over
// the limit without measuring all of it.
size_t signalTextLength(const char* text) { return boundedText(text, kMaxChannelTextBytes + 1).size(); }

}  // namespace kelvo

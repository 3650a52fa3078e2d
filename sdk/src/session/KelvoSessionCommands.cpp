// Host commands to one participant or to the whole channel, on the sequence loop (a caller on
// another thread waits for the result). The texts are checked before anything else: a null
// target, command or data pointer is refused (-3), whatever its length, and so is a text that is
// not UTF-8 or holds a NUL within its length (the host's channel takes NUL-terminated texts and
// would get it cut); a text is taken with its given length and never read past it. The log line
// names the target and the lengths, never the texts.
#include "codes/KelvoTextChecks.h"
#include "common/KelvoLog.h"
#include "session/KelvoSessionBase.h"
#include "signal/KelvoSignalHandler.h"
#include "signal/SignalTag.h"

#include <cstring>
#include <string>
#include <string_view>

namespace kelvo {

namespace {

// A text given with its length; null is refused, also with length 0, and so is one that is not
// UTF-8 or holds a NUL (the host's channel carries it as a NUL-terminated text).
bool validText(const char* text, size_t length) {
  return text != nullptr && std::memchr(text, '\0', length) == nullptr && isUtf8Text(std::string_view(text, length));
}

std::string textOf(const char* text, size_t length) { return std::string(text, length); }

}  // namespace

int KelvoSessionBase::sendCommand(const char* toPid, const char* cmd, size_t cmdLen, const char* data,
                                  size_t dataLen) {
  if (!validText(cmd, cmdLen) || !validText(data, dataLen) || !isUtf8Text(toPid)) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase: command refused, a text is null, not UTF-8 or holds a NUL, lengths "
                               << cmdLen
                               << "/" << dataLen << " [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  std::string target = toPid != nullptr ? toPid : "";
  std::string command = textOf(cmd, cmdLen);
  std::string payload = textOf(data, dataLen);
  const bool broadcast = toPid == nullptr;
  return runOnSequenceWaiting([this, target, command, payload, broadcast] {
    KELVO_LOG_THIS(LS_INFO) << (broadcast ? "KelvoSessionBase::broadcastCmdData" : "KelvoSessionBase::sendCmdData")
                            << ", toPid: " << target << ", cmd length: " << command.size()
                            << ", data length: " << payload.size() << " [" << uniqueId_ << "]";
    if (signalHandler_ == nullptr) {
      return static_cast<int>(kKelvoFailed);
    }
    SignalTag tag;
    tag.identity = uniqueId_;
    tag.channel = channelId_.copy();
    tag.type = type_ == 1 ? kSignalTagAnnotation : kSignalTagWhiteboard;
    tag.pid = participantId_;
    return broadcast ? signalHandler_->broadcastCmdData(std::move(tag), command, payload)
                     : signalHandler_->sendCmdData(std::move(tag), target, command, payload);
  });
}

int KelvoSessionBase::sendCmdData(const char* toPid, const char* cmd, size_t cmdLen, const char* data,
                                  size_t dataLen) {
  if (toPid == nullptr) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::sendCmdData, no target [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  return sendCommand(toPid, cmd, cmdLen, data, dataLen);
}

int KelvoSessionBase::broadcastCmdData(const char* cmd, size_t cmdLen, const char* data, size_t dataLen) {
  return sendCommand(nullptr, cmd, cmdLen, data, dataLen);
}

}  // namespace kelvo

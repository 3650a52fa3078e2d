/*
 * Builds the session's request tag with the record's channel and hands the log to the adaptor, or
 * returns -1 without one.
 */
#include "session/KelvoSessionStatsSender.h"

#include "signal/KelvoSignalHandler.h"

namespace kelvo {

int KelvoSessionStatsSender::sendEventTracking(const std::string& channelId, const std::string& log) {
  KelvoSignalHandler* handler = handler_();
  if (handler == nullptr) {
    return -1;
  }
  SignalTag tag = tag_();
  tag.channel = channelId;
  return handler->sendEventTracking(std::move(tag), log);
}

}  // namespace kelvo

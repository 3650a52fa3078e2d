// Hands a session's statistics records to the signalling adaptor's event tracking, with a request
// tag of that session (its channel replaced by the record's). Without an adaptor a record is
// dropped (-1).
#pragma once

#include "stats/IKelvoStatsSender.h"

#include <functional>

namespace kelvo {

class KelvoSignalHandler;
struct SignalTag;

class KelvoSessionStatsSender : public IKelvoStatsSender {
 public:
  using HandlerSource = std::function<KelvoSignalHandler*()>;
  using TagSource = std::function<SignalTag()>;

  KelvoSessionStatsSender(HandlerSource handler, TagSource tag)
      : handler_(std::move(handler)), tag_(std::move(tag)) {}

  int sendEventTracking(const std::string& channelId, const std::string& log) override;

 private:
  HandlerSource handler_;
  TagSource tag_;
};

}  // namespace kelvo

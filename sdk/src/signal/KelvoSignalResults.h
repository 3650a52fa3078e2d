// The answers to this library's requests (sink slots 2 to 9 and 11). Each reads the tag back,
// finds the whiteboard or annotation object it names and offers the answer to that object's
// entry with the tag's serial and channel. The answers the session matches (join, leave, stop,
// subscribe, unsubscribe, refresh) go on only when the object took them: a dropped answer applies
// no snapshot and no board size, and its failure reaches nobody. A failed request's
// {code, reason} reaches the object as an exception. The generic form's onRequestResult
// dispatches on the tag's "api" to the same operations.
//
// Lines carry the entry, the success flag and the lengths of tag and response; of a response only
// its keys and sizes are logged, and of a failure its code and reason.
#pragma once

#include "signal/IKelvoSignalObjects.h"
#include "signal/SignalTag.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace kelvo {

class KelvoSignalResults {
 public:
  explicit KelvoSignalResults(std::shared_ptr<IKelvoSignalObjects> objects) : objects_(std::move(objects)) {}

  void onJoinResult(bool success, const char* tag, const char* resp);
  void onLeaveResult(bool success, const char* tag, const char* resp);
  void onClearResult(bool success, const char* tag, const char* resp);
  void onSyncResult(bool success, const char* tag, const char* resp);
  void onSubscribeResult(bool success, const char* tag, const char* resp);
  void onUnSubscribeResult(bool success, const char* tag, const char* resp);
  void onRefreshSubscriptionResult(bool success, const char* tag, const char* resp);
  void onStopResult(bool success, const char* tag, const char* resp);
  void onRequestResult(bool success, const char* tag, const char* resp);

 private:
  // The entry line, then the object of the tag (null after a line when there is none).
  std::shared_ptr<IKelvoSignalTarget> begin(const char* entry, bool success, const char* tagText, const char* resp,
                                            SignalTag& tag, bool debugLevel = false);
  // The shared steps of a result: entry line and object, the result's own step on the object
  // (true when the object took the answer), then the failure's exception when success is false
  // and the answer was taken.
  template <class Step>
  void handle(const char* entry, bool success, const char* tagText, const char* resp, Step step,
              bool debugLevel = false);
  // A subscribe, unsubscribe or refresh answer; a taken successful one delivers its snapshot with
  // the source given (none for unsubscribe).
  void handleSubscriptionResult(const char* entry, SignalRequestKind kind, bool success, const char* tagText,
                                const char* resp);
  bool handleJoin(IKelvoSignalTarget& target, const SignalTag& tag, const char* resp);
  void handleSubscription(IKelvoSignalTarget& target, const char* entry, const char* resp, int source,
                          uint64_t answerSerial);
  void handleJoinConfig(IKelvoSignalTarget& target, const std::string& text);
  void handleException(IKelvoSignalTarget& target, const char* resp);

  const std::shared_ptr<IKelvoSignalObjects> objects_;
};

}  // namespace kelvo

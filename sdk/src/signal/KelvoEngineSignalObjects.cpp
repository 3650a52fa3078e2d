/*
 * Resolves the signalling layer's routing keys to the engine's annotation and whiteboard objects
 * and hands each one back as a signal target. findTypeByChannel turns a channel id into a tag type
 * and fills the object's identity. findTarget then takes that type and identity to the engine's
 * matching lookup. Each object found is wrapped in ObjectSignalTarget, whose shared pointer keeps
 * the object alive for as long as a caller holds the target. A missing object yields a null
 * target, never a wrapper.
 */
#include "signal/KelvoEngineSignalObjects.h"

#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoEngineImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "signal/SignalTag.h"

namespace kelvo {

namespace {

// Passes each delivery to the object's entry of the same name; the objects' results are theirs.
template <class Object>
class ObjectSignalTarget final : public IKelvoSignalTarget {
 public:
  explicit ObjectSignalTarget(std::shared_ptr<Object> object) : object_(std::move(object)) {}

  bool onJoinResult(const SignalAnswer& answer, bool success, const std::string& participantId) override {
    // The object's entry returns an optional-like result. The target reports true only when that
    // result holds a value, and the value itself is dropped.
    return object_->onJoinResult(answer, success, participantId).has_value();
  }
  bool onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason) override {
    return object_->onLeaveResult(answer, success, reason).has_value();
  }
  bool onStopResult(const SignalAnswer& answer, bool success) override {
    return object_->onStopResult(answer, success).has_value();
  }
  bool onSubscriptionResult(SignalRequestKind kind, const SignalAnswer& answer, bool success) override {
    return object_->onSubscriptionResult(kind, answer, success).has_value();
  }
  void onClearResult(bool success, int32_t clearType) override { object_->onClearResult(success, clearType); }
  void onException(const SignalException& exception) override { object_->onException(exception); }
  void onJoinConfig(int32_t width, int32_t height) override {
    // Only object types that have an onJoinConfig taking the two numbers get this call. For any
    // other type the call is compiled out and does nothing.
    if constexpr (requires(Object& o) { o.onJoinConfig(width, height); }) {
      object_->onJoinConfig(width, height);
    }
  }
  void onMessageListRecv(const std::string& messageType, std::vector<std::string> messages,
                         uint64_t answerSerial) override {
    object_->onMessageListRecv(messageType, std::move(messages), answerSerial);
  }
  void onSequenceRecv(const std::string& messageType, int64_t sequence, int source, uint64_t answerSerial) override {
    object_->onSequenceRecv(messageType, sequence, source, answerSerial);
  }
  void onClearPushRecv(const std::string& clearType, const std::string& clearSubType, const std::string& messageType,
                       const std::string& userId, const std::string& appId,
                       const std::vector<std::string>& clearedIds) override {
    object_->onClearPushRecv(clearType, clearSubType, messageType, userId, appId, clearedIds);
  }
  void onUserInfoUpdate(const std::vector<KelvoUserInfo>& items) override { object_->onUserInfoUpdate(items); }
  void onSnapshotEnd(bool empty) override { object_->onSnapshotEnd(empty); }
  void onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data) override {
    object_->onCmdRecv(from, cmd, data);
  }
  void onSendCmdResult(const std::string& data, bool success) override { object_->onSendCmdResult(data, success); }

 private:
  std::shared_ptr<Object> object_;
};

template <class Object>
std::shared_ptr<IKelvoSignalTarget> wrap(std::shared_ptr<Object> object) {
  // A null object gives a null target, so callers test the target against nullptr instead of
  // meeting a wrapper around nothing.
  if (object == nullptr) {
    return nullptr;
  }
  return std::make_shared<ObjectSignalTarget<Object>>(std::move(object));
}

}  // namespace

std::shared_ptr<IKelvoSignalTarget> KelvoEngineSignalObjects::findTarget(int32_t type, const std::string& identity) {
  // Type tags other than annotation and whiteboard have no objects here and get nullptr.
  if (type == kSignalTagAnnotation) {
    return wrap(owner_->findAnnotation(identity));
  }
  if (type == kSignalTagWhiteboard) {
    return wrap(owner_->findWhiteboard(identity));
  }
  return nullptr;
}

int32_t KelvoEngineSignalObjects::findTypeByChannel(const std::string& channelId, std::string& identity) {
  // Any other found kind, including no match, gives -1, which callers treat as no instance for the
  // channel.
  switch (owner_->findObjectTypeByChannelId(channelId, identity)) {
    case kFoundAnnotation:
      return kSignalTagAnnotation;
    case kFoundWhiteboard:
      return kSignalTagWhiteboard;
    default:
      return -1;
  }
}

}  // namespace kelvo

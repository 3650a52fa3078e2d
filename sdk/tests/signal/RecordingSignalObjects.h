// Whiteboard and annotation objects for tests of the signalling adaptor: every delivery is written
// to one journal shared by all objects, prefixed with the object's kind and id, so tests see
// which object got what and in which order across objects.
#pragma once

#include "signal/IKelvoSignalObjects.h"
#include "signal/SignalTag.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::testing {

// An append-only, mutex-guarded list of delivery lines that every target of one
// RecordingSignalObjects writes to. Entries from different objects therefore keep the order in
// which they were added.
class SignalJournal {
 public:
  void add(std::string entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  // Returns a copy taken under the lock.
  std::vector<std::string> entries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

// Joins texts with '|' inside brackets: {"m1","m2"} gives "[m1|m2]" and an empty list gives "[]".
// A text that holds '|' itself reads like two entries.
inline std::string joined(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    out += (i > 0 ? "|" : "") + texts[i];
  }
  return out + "]";
}

// Answers are journalled with their channel, and their serial as "@<serial>" when the tag carried
// one; each is taken unless the objects are set to drop answers.
class RecordingSignalTarget : public IKelvoSignalTarget {
 public:
  // Keeps the journal and the flag by reference. Both belong to the RecordingSignalObjects that
  // creates the target, so the target must not be used after that owner is destroyed.
  RecordingSignalTarget(std::string name, SignalJournal& journal, const std::atomic<bool>& takeAnswers)
      : name_(std::move(name)), journal_(journal), takeAnswers_(takeAnswers) {}

  // The answer callbacks return takeAnswers_ as it stands at the moment of the call, so changing
  // the flag affects only answers delivered later.
  bool onJoinResult(const SignalAnswer& answer, bool success, const std::string& participantId) override {
    note("onJoinResult" + serial(answer) + "(" + flag(success) + "," + answer.channel + "," + participantId + ")");
    return takeAnswers_;
  }
  bool onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason) override {
    note("onLeaveResult" + serial(answer) + "(" + flag(success) + "," + std::to_string(reason) + ")");
    return takeAnswers_;
  }
  bool onStopResult(const SignalAnswer& answer, bool success) override {
    note("onStopResult" + serial(answer) + "(" + flag(success) + ")");
    return takeAnswers_;
  }
  bool onSubscriptionResult(SignalRequestKind kind, const SignalAnswer& answer, bool success) override {
    note(std::string("onSubscriptionResult") + serial(answer) + "(" + signalRequestKindName(kind) + "," +
         flag(success) + ")");
    return takeAnswers_;
  }
  // The callbacks that are not answers return nothing and only write to the journal.
  void onClearResult(bool success, int32_t clearType) override {
    note("onClearResult(" + flag(success) + "," + std::to_string(clearType) + ")");
  }
  void onException(const SignalException& e) override {
    note(std::string("onException(") + e.code + "," + e.reason + ")");
  }
  void onJoinConfig(int32_t width, int32_t height) override {
    note("onJoinConfig(" + std::to_string(width) + "," + std::to_string(height) + ")");
  }
  // An answerSerial of 0 adds no "@" part to the line.
  void onMessageListRecv(const std::string& type, std::vector<std::string> messages, uint64_t answerSerial) override {
    note("onMessageListRecv" + serial(answerSerial) + "(" + type + "," + joined(messages) + ")");
  }
  void onSequenceRecv(const std::string& type, int64_t sequence, int source, uint64_t answerSerial) override {
    note("onSequenceRecv" + serial(answerSerial) + "(" + type + "," + std::to_string(sequence) + "," +
         std::to_string(source) + ")");
  }
  void onClearPushRecv(const std::string& clearType, const std::string& clearSubType, const std::string& messageType,
                       const std::string& userId, const std::string& appId,
                       const std::vector<std::string>& ids) override {
    note("onClearPushRecv(" + clearType + "," + clearSubType + "," + messageType + "," + userId + "," + appId + "," +
         joined(ids) + ")");
  }
  // A null userId is written as "<null>", matching how the channel recorder writes null texts.
  void onUserInfoUpdate(const std::vector<KelvoUserInfo>& items) override {
    std::vector<std::string> users;
    for (const KelvoUserInfo& item : items) {
      users.emplace_back(item.userId != nullptr ? item.userId : "<null>");
    }
    note("onUserInfoUpdate(" + joined(users) + ")");
  }
  // flag writes true as 1, so onSnapshotEnd(1) means the snapshot was empty.
  void onSnapshotEnd(bool empty) override { note("onSnapshotEnd(" + flag(empty) + ")"); }
  void onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data) override {
    note("onCmdRecv(" + from + "," + cmd + "," + data + ")");
  }
  void onSendCmdResult(const std::string& data, bool success) override {
    note("onSendCmdResult(" + data + "," + flag(success) + ")");
  }

 private:
  static std::string flag(bool value) { return value ? "1" : "0"; }
  // A serial of 0 means there is none: 7 gives "@7", while 0 gives "".
  static std::string serial(uint64_t value) { return value != 0 ? "@" + std::to_string(value) : ""; }
  static std::string serial(const SignalAnswer& answer) { return serial(answer.serial); }
  // Each line reads "<name>.<call>", for example "wb:board.onSnapshotEnd(1)".
  void note(const std::string& call) { journal_.add(name_ + "." + call); }

  const std::string name_;
  SignalJournal& journal_;
  const std::atomic<bool>& takeAnswers_;
};

// Objects by (type, id) and by channel; annotations are found first on a shared channel.
class RecordingSignalObjects : public IKelvoSignalObjects {
 public:
  // Adds an object named "wb:<id>" or "anno:<id>" on channel.
  void add(int32_t type, const std::string& id, const std::string& channel) {
    // Any type other than kSignalTagWhiteboard gets the "anno:" name.
    const std::string name = (type == kSignalTagWhiteboard ? "wb:" : "anno:") + id;
    std::lock_guard<std::mutex> lock(mutex_);
    // Adding the same (type, id) again replaces both the target and its channel with a fresh
    // target. Targets share the public journal and takeAnswers members by reference.
    objects_[{type, id}] = {std::make_shared<RecordingSignalTarget>(name, journal, takeAnswers), channel};
  }

  // An unknown (type, identity) gives a null pointer.
  std::shared_ptr<IKelvoSignalTarget> findTarget(int32_t type, const std::string& identity) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = objects_.find({type, identity});
    return found != objects_.end() ? found->second.first : nullptr;
  }

  // Annotations are searched before whiteboards, so on a channel both use, such as "shared", the
  // annotation's id and kSignalTagAnnotation are returned. Within one type the map order picks the
  // smallest id. If no object uses the channel, the result is -1 and identity is left untouched.
  int32_t findTypeByChannel(const std::string& channelId, std::string& identity) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int32_t type : {kSignalTagAnnotation, kSignalTagWhiteboard}) {
      for (const auto& [key, object] : objects_) {
        if (key.first == type && object.second == channelId) {
          identity = key.second;
          return type;
        }
      }
    }
    return -1;
  }

  // Public so that tests can read the entries and the targets can write to the journal.
  SignalJournal journal;
  // False: every object drops the answers it is offered, as a session drops one that answers no
  // outstanding request.
  std::atomic<bool> takeAnswers{true};

 private:
  // Guards objects_ only; the journal has a mutex of its own.
  std::mutex mutex_;
  // Maps (type, id) to the object's target and its channel.
  std::map<std::pair<int32_t, std::string>, std::pair<std::shared_ptr<RecordingSignalTarget>, std::string>> objects_;
};

}  // namespace kelvo::testing

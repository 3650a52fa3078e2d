// The server's message history: a sequence counter per (channel, message type) and, per
// (channel, type), the latest version of each message identity with the sequence it was sent
// under. Not thread-safe: the server calls it under its lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MessageIdentity.h"

namespace kelvo::fakeserver {

// Which messages a clear by user class removes, relative to the operator.
enum class ClearClass { All, Others, Self };

class SignalHistory {
 public:
  // Counts one more message on (channel, type) and returns its sequence number (1, 2, ...).
  int64_t nextSequence(const std::string& channel, const std::string& type);
  // The last number given on (channel, type); 0 before the first.
  int64_t currentSequence(const std::string& channel, const std::string& type) const;

  // Keeps text as the latest version of identity, replacing the one kept before.
  void keep(const std::string& channel, const std::string& type, const MessageIdentity& identity, std::string text,
            int64_t sequence);
  // The kept texts in the order of their sequence numbers.
  std::vector<std::string> messages(const std::string& channel, const std::string& type) const;

  // Each returns how many messages it removed.
  size_t removeIds(const std::string& channel, const std::string& type, const std::vector<MessageIdentity>& ids);
  size_t removeByClass(const std::string& channel, const std::string& type, ClearClass cls, const UserRef& op);

 private:
  struct Kept {
    MessageIdentity identity;
    std::string text;
  };
  struct TypeHistory {
    int64_t counter = 0;
    std::map<MessageIdentity, int64_t> sequenceOf;
    std::map<int64_t, Kept> bySequence;
  };
  using Key = std::pair<std::string, std::string>;

  const TypeHistory* find(const std::string& channel, const std::string& type) const;
  static bool removeOne(TypeHistory& history, const MessageIdentity& identity);

  std::map<Key, TypeHistory> types_;
};

}  // namespace kelvo::fakeserver

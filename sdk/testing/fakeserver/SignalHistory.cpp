/*
 * Keeps, per channel and message type, a counter and the kept messages indexed two ways: by
 * sequence for ordered output and by identity for replacement and removal. keep and removeOne
 * update both maps together, so as long as each sequence passed to keep is new, as sync's are,
 * each identity in sequenceOf has one entry in bySequence. Counters only grow; removals never
 * lower them.
 */
#include "SignalHistory.h"

namespace kelvo::fakeserver {

namespace {

// Owners compare by user id and app id together, so the same user id under another app counts as
// another user.
bool selectedByClass(const UserRef& owner, ClearClass cls, const UserRef& op) {
  switch (cls) {
    case ClearClass::All: return true;
    case ClearClass::Others: return !(owner == op);
    case ClearClass::Self: return owner == op;
  }
  // Reached only for values outside the enumerators.
  return false;
}

}  // namespace

int64_t SignalHistory::nextSequence(const std::string& channel, const std::string& type) {
  // operator[] creates the entry on first use, so the first call for a pair returns 1.
  return ++types_[Key{channel, type}].counter;
}

const SignalHistory::TypeHistory* SignalHistory::find(const std::string& channel, const std::string& type) const {
  const auto found = types_.find(Key{channel, type});
  return found == types_.end() ? nullptr : &found->second;
}

int64_t SignalHistory::currentSequence(const std::string& channel, const std::string& type) const {
  const TypeHistory* history = find(channel, type);
  // A pair never sequenced reports 0; after clears the counter keeps its highest value.
  return history == nullptr ? 0 : history->counter;
}

void SignalHistory::keep(const std::string& channel, const std::string& type, const MessageIdentity& identity,
                         std::string text, int64_t sequence) {
  TypeHistory& history = types_[Key{channel, type}];
  // Dropping the earlier entry first keeps one message per identity and removes its old sequence
  // from bySequence.
  removeOne(history, identity);
  history.sequenceOf[identity] = sequence;
  history.bySequence[sequence] = Kept{identity, std::move(text)};
}

std::vector<std::string> SignalHistory::messages(const std::string& channel, const std::string& type) const {
  std::vector<std::string> out;
  const TypeHistory* history = find(channel, type);
  if (history == nullptr) return out;
  out.reserve(history->bySequence.size());
  // bySequence is ordered by sequence, so texts come oldest first.
  for (const auto& [sequence, kept] : history->bySequence) out.push_back(kept.text);
  return out;
}

bool SignalHistory::removeOne(TypeHistory& history, const MessageIdentity& identity) {
  const auto found = history.sequenceOf.find(identity);
  if (found == history.sequenceOf.end()) return false;
  history.bySequence.erase(found->second);
  history.sequenceOf.erase(found);
  return true;
}

size_t SignalHistory::removeIds(const std::string& channel, const std::string& type,
                                const std::vector<MessageIdentity>& ids) {
  const auto found = types_.find(Key{channel, type});
  if (found == types_.end()) return 0;
  size_t removed = 0;
  // Ids not present, or listed a second time, count nothing.
  for (const MessageIdentity& identity : ids) removed += removeOne(found->second, identity) ? 1 : 0;
  return removed;
}

size_t SignalHistory::removeByClass(const std::string& channel, const std::string& type, ClearClass cls,
                                    const UserRef& op) {
  const auto found = types_.find(Key{channel, type});
  if (found == types_.end()) return 0;
  std::vector<MessageIdentity> selected;
  // Identities are collected first because removeOne erases from sequenceOf, which would
  // invalidate this loop's iterator.
  for (const auto& [identity, sequence] : found->second.sequenceOf) {
    if (selectedByClass(identity.user, cls, op)) selected.push_back(identity);
  }
  for (const MessageIdentity& identity : selected) removeOne(found->second, identity);
  // Each selected identity is present, so the count equals the number removed.
  return selected.size();
}

}  // namespace kelvo::fakeserver

#include "controller/ReceiveOrderLedger.h"

#include <algorithm>

#include "controller/CappedIdentityStore.h"

bool ReceiveOrderLedger::olderThan(uint64_t time, bool hasEditor, const std::string& editor, uint64_t storedTime,
                                   const std::string& storedEditor) {
    if (time < storedTime) return true;
    // Two participants may stamp an edit of one identity with the same time (both one past the
    // last time they had seen). The greater editor wins, so every participant keeps the same one
    // whichever arrives first.
    return time == storedTime && hasEditor && !storedEditor.empty() && editor < storedEditor;
}

OvShapeID ReceiveOrderLedger::backgroundSlot(const std::string& id) { return OvShapeID{orvane::UserID{}, id}; }

ReceiveOrderLedger::Verdict ReceiveOrderLedger::admit(const Arrival& arrival, bool ignoreTimes, uint64_t& newer) {
    newer = 0;
    const bool timed = arrival.time != 0 && !ignoreTimes;
    // This participant's own edits count too: they were applied when made, so another
    // participant's older edit that arrives after them must not replace them (the others drop it
    // as well, having applied the newer edit first).
    const uint64_t written = timed ? clock_.written(arrival.identity) : 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto last = entries_.find(arrival.orderKey);
        const bool known = last != entries_.end();
        if (timed) {
            if (known && olderThan(arrival.time, arrival.hasEditor, arrival.editor, last->second.time,
                                   last->second.editor)) {
                newer = last->second.time;
            } else if (written != 0 &&
                       olderThan(arrival.time, arrival.hasEditor, arrival.editor, written, arrival.localNid)) {
                newer = written;
            }
            if (newer != 0) return Verdict::kOlder;
            // The same message once more (the service may deliver one twice): applying it again
            // would bring back what was changed or cleared since by messages ordered after it,
            // which the participant that sent it never does (it drops its own echoes).
            if (known && last->second.delivered && !arrival.replayed && last->second.time == arrival.time &&
                arrival.hasEditor && last->second.editor == arrival.editor &&
                last->second.textHash == arrival.textHash) {
                return Verdict::kRepeated;
            }
        }
        // A message without a time passes but leaves the stored time alone, so it cannot reopen
        // the identity to older messages.
        if (!known || arrival.time != 0) {
            storeLocked(arrival.orderKey, Entry{arrival.time, arrival.hasEditor ? arrival.editor : std::string(),
                                                arrival.textHash, !arrival.replayed});
        }
    }
    clock_.observe(arrival.identity, arrival.time);
    return Verdict::kAccepted;
}

uint64_t ReceiveOrderLedger::editTime(const OvShapeID& identity) { return clock_.stamp(identity); }

uint64_t ReceiveOrderLedger::backgroundEditTime(const OvShapeID& identity, const std::string& localNid) {
    const OvShapeID slot = backgroundSlot(identity.id);
    uint64_t slotTime = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(slot);
        if (it != entries_.end()) slotTime = it->second.time;
    }
    // The slot may hold a newer background of another owner than the one this goes out under.
    clock_.observe(identity, slotTime);
    const uint64_t time = clock_.stamp(identity);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(slot);
    // A newer background received meanwhile keeps the slot; this one then loses everywhere.
    if (it == entries_.end() || !olderThan(time, true, localNid, it->second.time, it->second.editor)) {
        storeLocked(slot, Entry{time, localNid, 0, false});
    }
    return time;
}

uint64_t ReceiveOrderLedger::resendTime(const OvShapeID& identity) const {
    return std::max(kOldestOperationTime, clock_.latest(identity));
}

orvane::OrvaneMessageWriter::Stamp ReceiveOrderLedger::resendStamp(const OvShapeID& identity,
                                                                    const std::string& localNid) const {
    const uint64_t time = resendTime(identity);
    const uint64_t written = clock_.written(identity);
    std::lock_guard<std::mutex> lock(mutex_);
    auto entry = entries_.find(identity);
    if (entry == entries_.end()) entry = entries_.find(backgroundSlot(identity.id));
    if (entry == entries_.end() || entry->second.time != time || entry->second.editor.empty()) return {time, localNid};
    // An own edit of the same time holds the state when it is ordered after the received one.
    if (written == time && !olderThan(time, true, localNid, time, entry->second.editor)) return {time, localNid};
    return {time, entry->second.editor};
}

bool ReceiveOrderLedger::stored(const OvShapeID& key, uint64_t& time, std::string& editor) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    time = it->second.time;
    editor = it->second.editor;
    return true;
}

void ReceiveOrderLedger::storeLocked(const OvShapeID& key, const Entry& entry) {
    storeCapped(entries_, order_, capacity_, key, entry);
}

void ReceiveOrderLedger::capLocked(std::map<OvShapeID, uint64_t>& map, const OvShapeID& key) {
    if (map.size() >= capacity_ && map.count(key) == 0) map.erase(map.begin());
}

void ReceiveOrderLedger::noteClearedOwnEdit(const OvShapeID& id) {
    const uint64_t written = clock_.written(id);
    if (written == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto echoed = echoedOwnEdits_.find(id);
    if (echoed != echoedOwnEdits_.end() && echoed->second >= written) return;
    capLocked(clearedOwnEdits_, id);
    clearedOwnEdits_[id] = written;
}

bool ReceiveOrderLedger::takeClearedOwnEdit(const OvShapeID& id, uint64_t time) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clearedOwnEdits_.find(id);
    if (it == clearedOwnEdits_.end() || time == 0 || it->second != time) return false;
    clearedOwnEdits_.erase(it);
    return true;
}

void ReceiveOrderLedger::noteOwnEcho(const OvShapeID& id, uint64_t time) {
    if (time == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    capLocked(echoedOwnEdits_, id);
    uint64_t& echoed = echoedOwnEdits_[id];
    echoed = std::max(echoed, time);
}

size_t ReceiveOrderLedger::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

size_t ReceiveOrderLedger::capacity() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return capacity_;
}

void ReceiveOrderLedger::setCapacity(size_t capacity) {
    std::lock_guard<std::mutex> lock(mutex_);
    capacity_ = std::max<size_t>(capacity, 1);
}

void ReceiveOrderLedger::forEach(const std::function<void(const OvShapeID&, uint64_t)>& fn) const {
    std::map<OvShapeID, uint64_t> copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [key, entry] : entries_) copy.emplace(key, entry.time);
    }
    for (const auto& [key, time] : copy) fn(key, time);
}

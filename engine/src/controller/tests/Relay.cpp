/*
 * Runs the relay in queue order. Whatever a participant sends is moved into that sender's queue. A
 * delivery takes one queued item and hands it to every present participant, the sender included.
 * It then records the item in the history together with the index of its first delivery, and
 * collects whatever the delivery caused so that it queues behind. Joins and returns move the
 * shared steady clock forward before a controller is created, and they record the history length
 * so that later repeats skip the newcomer.
 */
#include "controller/tests/Relay.h"

namespace convergetest {

namespace {
constexpr int64_t kMaxSkewMs = 10 * 60 * 1000;
}  // namespace

Relay::Relay(size_t participants, uint64_t seed, size_t present)
    : queues_(participants), joinedAt_(participants, 0), returns_(participants, 0) {
    std::mt19937_64 random(seed);
    // The range is a third of the limit because the value is multiplied by 3 below: a draw of -5
    // for participant 4 gives -15 + 1 = -14 ms.
    std::uniform_int_distribution<int64_t> skew(-kMaxSkewMs / 3, kMaxSkewMs / 3);
    for (size_t i = 0; i < participants; ++i) {
        // Offsets differ by participant modulo 3 and the clock moves in 3 ms steps, so no two
        // participants ever read the same wall time.
        offsets_.push_back(skew(random) * 3 + static_cast<int64_t>(i % 3));
        // Slots from present on stay null until join fills them.
        participants_.push_back(
            i < present ? std::make_unique<Participant>("p" + std::to_string(i), offsets_[i], steadyNs_) : nullptr);
    }
    // Queues anything the participants sent while they were being constructed.
    collect();
}

void Relay::collect() {
    for (size_t i = 0; i < participants_.size(); ++i) {
        if (!participants_[i]) continue;
        for (Sent& item : participants_[i]->takeSent()) queues_[i].push_back(std::move(item));
    }
}

void Relay::deliverToAll(const Sent& item) {
    for (auto& p : participants_) {
        if (p) p->deliver(item);
    }
    // On a first delivery, the index of the first delivery is this entry's own index.
    firstDelivered_.push_back(history_.size());
    history_.push_back(item);
    collect();
}

void Relay::join(size_t i, size_t from) {
    // Does nothing if i is already there or the answering participant is absent.
    if (present(i) || !present(from)) return;
    collect();
    waitAway();
    participants_[i] = std::make_unique<Participant>("p" + std::to_string(i), Participant::Late{"p" + std::to_string(i)},
                                                     offsets_[i], steadyNs_);
    // Items already delivered count as before its time, so a redelivery of any of them skips this
    // participant.
    joinedAt_[i] = history_.size();
    // The join answer: the whole board as the answering participant holds it.
    for (const Sent& item : participants_[from]->record()) participants_[i]->deliver(item);
    participants_[i]->controller().sendAllShapeInfo("");
    collect();
}

std::string Relay::dumpPath(size_t i) const {
    // The dump number is the count of returns so far, so p2's first leave writes p2-0.dump and its
    // next leave writes p2-1.dump.
    return (dumps_.path() / ("p" + std::to_string(i) + "-" + std::to_string(returns_[i]) + ".dump")).string();
}

void Relay::save(size_t i) {
    if (present(i)) participants_[i]->save(dumpPath(i));
}

void Relay::leaveAndReturn(size_t i) {
    if (!present(i)) return;
    collect();
    const std::string node = "p" + std::to_string(i);
    const std::string path = dumpPath(i);
    participants_[i]->save(path);
    participants_[i].reset();
    waitAway();
    // The first return of p2 comes back as node p2r1 and still passes the original node p2.
    const std::string returned = node + "r" + std::to_string(++returns_[i]);
    participants_[i] = std::make_unique<Participant>(returned, Participant::Late{node}, offsets_[i], steadyNs_);
    joinedAt_[i] = history_.size();
    participants_[i]->controller().loadFile(path);
    collect();
}

bool Relay::deliverFrom(size_t sender) {
    auto& queue = queues_[sender % queues_.size()];
    if (queue.empty()) return false;
    Sent item = std::move(queue.front());
    queue.pop_front();
    deliverToAll(item);
    return true;
}

bool Relay::redeliver(size_t index) {
    if (history_.empty()) return false;
    const size_t at = index % history_.size();
    // This is a copy and not a reference, because the push_back below may reallocate history_.
    const Sent item = history_[at];
    // A repeat reaches those that were there when the item was first delivered; a repeated clear,
    // which carries nothing a receiver could tell a repeat by, reaches everyone, as a new one would.
    const size_t first = firstDelivered_[at];
    for (size_t i = 0; i < participants_.size(); ++i) {
        // For example, a participant with joinedAt_ 5 does not get a repeat of an item first
        // delivered at index 3, but it does get a clear.
        if (participants_[i] && (item.clear || joinedAt_[i] <= first)) participants_[i]->deliver(item);
    }
    // The repeat keeps the original first index, so repeating a repeat reaches the same
    // participants.
    firstDelivered_.push_back(first);
    history_.push_back(item);
    collect();
    return true;
}

bool Relay::documentQueued(const std::string& fileId) const {
    // Matching is a plain substring search on the compact message text, so clears, which have no
    // text match, are skipped explicitly.
    const std::string id = "\"messageId\":\"" + fileId + "\"";
    for (const auto& queue : queues_) {
        for (const Sent& item : queue) {
            if (!item.clear && item.text.find("\"resourceType\":\"doc\"") != std::string::npos &&
                item.text.find(id) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

void Relay::deliverAll() {
    collect();
    bool any = true;
    while (any) {
        any = false;
        // deliverFrom is written before || so it runs for every sender on each pass; each pass
        // delivers at most one item per sender.
        for (size_t i = 0; i < queues_.size(); ++i) any = deliverFrom(i) || any;
    }
}

void Relay::settle() {
    while (true) {
        deliverAll();
        size_t completed = 0;
        for (auto& p : participants_) {
            if (p) completed += p->finishAllDownloads();
        }
        // The loop stops only after a pass that found every queue empty completes no download.
        if (completed == 0) return;
    }
}

}  // namespace convergetest

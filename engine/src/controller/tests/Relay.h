// An in-process stand-in for the signalling service: several participants, and one total order in
// which everything they send reaches every one of them, the sender included. Runs on the calling
// thread; nothing is posted or waited for. Each participant's items keep their sending order.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "controller/tests/Participant.h"

namespace convergetest {

class Relay {
public:
    // Participants "p0".."p<n-1>", each with a wall clock skewed by up to +-10 minutes (seeded);
    // those from present on are not there yet (see join).
    Relay(size_t participants, uint64_t seed, size_t present = SIZE_MAX);

    size_t size() const { return participants_.size(); }
    bool present(size_t i) const { return participants_[i] != nullptr; }
    Participant& at(size_t i) { return *participants_[i]; }

    // Participant i, not there yet, joins: a fresh controller (which announces its default
    // document), the join answer of participant from (its whole board, as its record stream
    // writes it) delivered to it alone, then its own announcement (sendAllShapeInfo) to everyone.
    void join(size_t i, size_t from);
    // Participant i saves its board into a dump, leaves and comes back under a new node id with a
    // fresh controller that loads the dump. Items it sent before stay queued.
    void leaveAndReturn(size_t i);
    // Participant i saves its board into a dump file.
    void save(size_t i);
    int64_t wallOffsetMs(size_t i) const { return offsets_[i]; }

    // One step of time (3 ms) for every participant.
    void tick() { steadyNs_ += 3'000'000; }
    // Time passing while a participant is away or not there yet: longer than any clock skew, so
    // a controller started then reads a time after everything written before.
    void waitAway() { steadyNs_ += kAwayMs * 1'000'000; }
    static constexpr int64_t kAwayMs = 30 * 60 * 1000;
    // Takes what the participants sent since the last call into their queues.
    void collect();
    // Delivers the oldest queued item of one participant to everyone; false when none is queued.
    bool deliverFrom(size_t sender);
    // Delivers an item delivered before once more (index modulo the delivered count, repeats
    // included) to the participants that were there at its first delivery; a clear to everyone.
    bool redeliver(size_t index);
    // Delivers every queued item (and whatever the deliveries cause) in round-robin order.
    void deliverAll();
    // Delivers everything and completes every held download, over and over, until nothing is
    // queued or held: a real participant eventually receives every message and every download.
    void settle();

    size_t delivered() const { return history_.size(); }

    // Ids of documents some participant removed during the run.
    std::set<std::string>& removedDocuments() { return removedDocuments_; }
    // Whether a document message about fileId waits in some participant's queue.
    bool documentQueued(const std::string& fileId) const;
    // The participant that first added each document id during the run.
    std::map<std::string, size_t>& documentAdders() { return documentAdders_; }

private:
    void deliverToAll(const Sent& item);
    std::string dumpPath(size_t i) const;

    int64_t steadyNs_ = 1'000'000'000;
    std::vector<int64_t> offsets_;
    std::vector<std::unique_ptr<Participant>> participants_;
    std::vector<std::deque<Sent>> queues_;
    std::vector<Sent> history_;  // every delivery, repeats included
    std::vector<size_t> firstDelivered_;  // per delivery, the index of the item's first delivery
    // Per participant, the number of items delivered before it was there: a repeated delivery of
    // an earlier item does not reach it.
    std::vector<size_t> joinedAt_;
    std::vector<size_t> returns_;
    zvtest::TempDir dumps_;
    std::set<std::string> removedDocuments_;
    std::map<std::string, size_t> documentAdders_;
};

}  // namespace convergetest

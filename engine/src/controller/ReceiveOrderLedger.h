// What the receiver remembers to order the messages of each identity, and the operation time each
// message this participant sends carries.
//
// Received messages of one identity are ordered by operation time, then by editor (the greater
// node id wins a tie, so every participant keeps the same one whichever arrives first). The ledger
// keeps, per identity, the time, editor and text hash of the last message accepted, and the
// participant's own edits count through its operation clock. A page's background is ordered under
// its page's slot (the id string alone, whoever owns it), received and sent backgrounds alike.
//
// Times of sent messages: an edit (a user's change) is stamped by the clock, newer than every time
// the identity has; a re-send of state this participant already holds (a join answer, a dump, a
// record, the default document before anyone edited it) carries the time the identity already
// has, or kOldestOperationTime when it has none, so it never wins over a real edit. A background
// sent here is stamped newer than its slot's time.
//
// Every map is capped at capacity() identities; beyond it the identity stored first is forgotten,
// so a peer cannot grow them without bound. The ledger has a lock of its own and calls nothing
// while holding it; the clock (an object with its own lock) is only called with the ledger's lock
// released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "drawing/OvShapeID.h"
#include "messages/OrvaneMessageWriter.h"
#include "messages/OrvaneOperationClock.h"

class ReceiveOrderLedger {
public:
    static constexpr size_t kMaxTrackedIdentities = 65536;
    // The time a re-send carries for an identity nobody has edited: older than any edit.
    static constexpr uint64_t kOldestOperationTime = 1;

    explicit ReceiveOrderLedger(orvane::OrvaneOperationClock& clock) : clock_(clock) {}

    // A received message as the ordering checks see it.
    struct Arrival {
        OvShapeID orderKey;  // the identity, or the page's background slot
        OvShapeID identity;  // the identity as written in the message (for own edits)
        uint64_t time = 0;   // 0: the message carries no time
        bool hasEditor = false;
        std::string editor;
        std::string localNid;  // this participant's node id
        size_t textHash = 0;
        // State replayed from a dump: stored with its time and editor, but as no delivered message,
        // so the first delivery of the same message (the session's own order) is applied, not
        // taken for a repeat.
        bool replayed = false;
    };
    enum class Verdict {
        kAccepted,  // stored; apply the message
        kOlder,     // older than a state already applied here (received or edited)
        kRepeated,  // the very message last accepted for the identity, delivered once more
    };
    // Checks the arrival against what was accepted and edited here; when accepted, stores it and
    // lets the clock adopt its time. With ignoreTimes (a sync) every message is accepted. newer
    // receives the time that made the message older.
    Verdict admit(const Arrival& arrival, bool ignoreTimes, uint64_t& newer);

    // True when a message of the given time and editor is older than a state applied with
    // storedTime by storedEditor (an empty editor is unknown).
    static bool olderThan(uint64_t time, bool hasEditor, const std::string& editor, uint64_t storedTime,
                          const std::string& storedEditor);
    // The identity a page's background is ordered under.
    static OvShapeID backgroundSlot(const std::string& id);

    // Time of an edit of the identity: the clock's stamp.
    uint64_t editTime(const OvShapeID& identity);
    // Time of a background sent here under identity: newer than its slot's, which it then holds
    // (a slot's stored time never goes down), with localNid as editor.
    uint64_t backgroundEditTime(const OvShapeID& identity, const std::string& localNid);
    // Time a re-send of the identity carries: the one it already has.
    uint64_t resendTime(const OvShapeID& identity) const;
    // Time and editor a re-send of the identity carries: those of the state it holds here, the
    // received message that set it (also under its background slot) or this participant's own
    // edit (editor localNid), whichever is ordered last. Written under this participant's node id,
    // a re-sent state could win or lose a tie of equal times differently from the edit that made
    // it, and a receiver of the re-send would then order a later message of that time otherwise
    // than everyone else.
    orvane::OrvaneMessageWriter::Stamp resendStamp(const OvShapeID& identity, const std::string& localNid) const;

    // Time and editor stored for key; false when none.
    bool stored(const OvShapeID& key, uint64_t& time, std::string& editor) const;

    // A received clear removed a shape this participant had edited: its last own edit may have
    // been ordered after the clear, so that edit's echo restores the shape (takeClearedOwnEdit).
    void noteClearedOwnEdit(const OvShapeID& id);
    bool takeClearedOwnEdit(const OvShapeID& id, uint64_t time);
    // The echo of an own edit came back: a clear after it was ordered after the edit.
    void noteOwnEcho(const OvShapeID& id, uint64_t time);

    size_t size() const;
    size_t capacity() const;
    void setCapacity(size_t capacity);
    // Every stored identity with its time (tests and digests).
    void forEach(const std::function<void(const OvShapeID&, uint64_t)>& fn) const;

private:
    struct Entry {
        uint64_t time = 0;
        std::string editor;
        size_t textHash = 0;
        bool delivered = false;  // textHash is that of a delivered message
    };
    void storeLocked(const OvShapeID& key, const Entry& entry);
    void capLocked(std::map<OvShapeID, uint64_t>& map, const OvShapeID& key);

    orvane::OrvaneOperationClock& clock_;
    mutable std::mutex mutex_;
    size_t capacity_ = kMaxTrackedIdentities;
    std::map<OvShapeID, Entry> entries_;
    std::deque<OvShapeID> order_;  // identities in the order they were first stored
    // Shapes that a received clear removed after this participant had edited them: identity ->
    // time of the last own edit then.
    std::map<OvShapeID, uint64_t> clearedOwnEdits_;
    // Time of the latest own edit per identity whose echo has come back.
    std::map<OvShapeID, uint64_t> echoedOwnEdits_;
};

#include "controller/ReceiveOrderLedger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Verdict = ReceiveOrderLedger::Verdict;

const OvShapeID kShape{{"u1", "a"}, "s1"};
const OvShapeID kOtherShape{{"u1", "a"}, "s2"};
constexpr int64_t kWallMs = 5'000'000;

// A ledger with a clock that reads kWallMs plus what the test advances.
struct Fixture {
    std::shared_ptr<int64_t> steadyNs = std::make_shared<int64_t>(0);
    orvane::OrvaneOperationClock clock{[] { return kWallMs; }, [s = steadyNs] { return *s; }};
    ReceiveOrderLedger ledger{clock};

    ReceiveOrderLedger::Arrival arrival(const OvShapeID& id, uint64_t time, const std::string& editor,
                                        size_t hash = 7) {
        ReceiveOrderLedger::Arrival a;
        a.orderKey = id;
        a.identity = id;
        a.time = time;
        a.hasEditor = !editor.empty();
        a.editor = editor;
        a.localNid = "n-local";
        a.textHash = hash;
        return a;
    }
    Verdict admit(const ReceiveOrderLedger::Arrival& a, bool ignoreTimes = false) {
        uint64_t newer = 0;
        return ledger.admit(a, ignoreTimes, newer);
    }
    uint64_t storedTime(const OvShapeID& id) {
        uint64_t time = 0;
        std::string editor;
        ledger.stored(id, time, editor);
        return time;
    }
};

TEST(ReceiveOrderLedger, OlderThanOrdersByTimeThenEditor) {
    struct Row {
        const char* name;
        uint64_t time;
        bool hasEditor;
        const char* editor;
        uint64_t storedTime;
        const char* storedEditor;
        bool older;
    };
    const Row rows[] = {
        {"earlier time", 99, true, "n9", 100, "n1", true},
        {"later time", 101, true, "n1", 100, "n9", false},
        {"same time, lesser editor", 100, true, "n1", 100, "n2", true},
        {"same time, greater editor", 100, true, "n3", 100, "n2", false},
        {"same time, same editor", 100, true, "n2", 100, "n2", false},
        {"same time, editor unknown here", 100, true, "n1", 100, "", false},
        {"same time, no editor in the message", 100, false, "", 100, "n2", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReceiveOrderLedger::olderThan(row.time, row.hasEditor, row.editor, row.storedTime, row.storedEditor),
                  row.older);
    }
}

TEST(ReceiveOrderLedger, AdmitsEachArrivalAgainstTheLastOneAccepted) {
    // Each case: an arrival after a first accepted one at time 100 by "n2" with text hash 7.
    struct Row {
        const char* name;
        uint64_t time;
        const char* editor;
        size_t hash;
        bool ignoreTimes;
        Verdict verdict;
        uint64_t storedAfter;
    };
    const Row rows[] = {
        {"newer", 150, "n1", 8, false, Verdict::kAccepted, 150},
        {"older", 50, "n3", 8, false, Verdict::kOlder, 100},
        {"tie lost to the greater editor", 100, "n1", 8, false, Verdict::kOlder, 100},
        {"tie won by the greater editor", 100, "n3", 8, false, Verdict::kAccepted, 100},
        {"the same message delivered again", 100, "n2", 7, false, Verdict::kRepeated, 100},
        {"another text of the same edit", 100, "n2", 9, false, Verdict::kAccepted, 100},
        {"no time passes and keeps the stored time", 0, "n1", 8, false, Verdict::kAccepted, 100},
        {"older during a sync", 50, "n3", 8, true, Verdict::kAccepted, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        ASSERT_EQ(f.admit(f.arrival(kShape, 100, "n2")), Verdict::kAccepted);
        uint64_t newer = 0;
        EXPECT_EQ(f.ledger.admit(f.arrival(kShape, row.time, row.editor, row.hash), row.ignoreTimes, newer),
                  row.verdict);
        EXPECT_EQ(newer, row.verdict == Verdict::kOlder ? 100u : 0u);
        EXPECT_EQ(f.storedTime(kShape), row.storedAfter);
        // Other identities are ordered on their own.
        EXPECT_EQ(f.admit(f.arrival(kOtherShape, 1, "n1")), Verdict::kAccepted);
    }
}

// State replayed from a dump is ordered by its time and editor like any arrival, but it is no
// message delivered in the session's order: the first delivery of the same message is applied
// (a clear delivered in between may have removed the state).
TEST(ReceiveOrderLedger, StateReplayedFromADumpIsNoDeliveredMessage) {
    struct Row {
        const char* name;
        bool firstReplayed;
        bool secondReplayed;
        uint64_t secondTime;
        Verdict verdict;
    };
    const Row rows[] = {
        {"replayed, then delivered", true, false, 100, Verdict::kAccepted},
        {"delivered, then delivered again", false, false, 100, Verdict::kRepeated},
        {"replayed twice", true, true, 100, Verdict::kAccepted},
        {"delivered, then replayed", false, true, 100, Verdict::kAccepted},
        {"replayed, then an older one delivered", true, false, 99, Verdict::kOlder},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        ReceiveOrderLedger::Arrival first = f.arrival(kShape, 100, "n2");
        first.replayed = row.firstReplayed;
        ASSERT_EQ(f.admit(first), Verdict::kAccepted);
        ReceiveOrderLedger::Arrival second = f.arrival(kShape, row.secondTime, "n2");
        second.replayed = row.secondReplayed;
        EXPECT_EQ(f.admit(second), row.verdict);
        EXPECT_EQ(f.storedTime(kShape), 100u);
    }
}

TEST(ReceiveOrderLedger, OwnEditsCountAgainstOlderArrivals) {
    Fixture f;
    const uint64_t edited = f.ledger.editTime(kShape);
    EXPECT_EQ(edited, static_cast<uint64_t>(kWallMs));
    uint64_t newer = 0;
    EXPECT_EQ(f.ledger.admit(f.arrival(kShape, edited - 1, "n9"), false, newer), Verdict::kOlder);
    EXPECT_EQ(newer, edited);
    // A tie with the own edit: the greater editor wins, as on every peer.
    EXPECT_EQ(f.admit(f.arrival(kShape, edited, "n-aaa")), Verdict::kOlder);
    EXPECT_EQ(f.admit(f.arrival(kShape, edited, "n-zzz")), Verdict::kAccepted);
    // An accepted time moves the clock: the next edit is newer still.
    EXPECT_EQ(f.admit(f.arrival(kShape, edited + 1000, "n1")), Verdict::kAccepted);
    EXPECT_EQ(f.ledger.editTime(kShape), edited + 1001);
}

TEST(ReceiveOrderLedger, ResendsCarryTheTimeTheIdentityHas) {
    struct Row {
        const char* name;
        uint64_t received;  // accepted before the re-sends; 0 none
        int edits;          // own edits before the re-sends
        uint64_t carried;
    };
    const Row rows[] = {
        {"nobody edited it", 0, 0, ReceiveOrderLedger::kOldestOperationTime},
        {"edited here", 0, 2, static_cast<uint64_t>(kWallMs) + 1},
        {"received from a peer ahead", kWallMs + 9000, 0, static_cast<uint64_t>(kWallMs) + 9000},
        {"received, then edited here", kWallMs + 9000, 1, static_cast<uint64_t>(kWallMs) + 9001},
        {"received from a peer behind, then edited here", kWallMs - 9000, 1, static_cast<uint64_t>(kWallMs)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        if (row.received != 0) {
            ASSERT_EQ(f.admit(f.arrival(kShape, row.received, "n1")), Verdict::kAccepted);
        }
        for (int i = 0; i < row.edits; ++i) f.ledger.editTime(kShape);
        *f.steadyNs += 50'000'000;  // time passes: a re-send still carries the old time
        EXPECT_EQ(f.ledger.resendTime(kShape), row.carried);
        EXPECT_EQ(f.ledger.resendTime(kShape), row.carried);  // re-sending moves nothing
        EXPECT_EQ(f.clock.written(kShape), row.edits == 0 ? 0u : row.carried);
        // The next edit is newer than what was re-sent.
        EXPECT_GT(f.ledger.editTime(kShape), row.carried);
    }
}

// A re-sent state names the editor whose edit made it, so a later message of the same time is
// ordered against it as every other participant orders it against that edit.
TEST(ReceiveOrderLedger, ResendsCarryTheEditorOfTheStateHeld) {
    const OvShapeID background{{"u-peer", "a"}, "bg-doc1-1"};
    struct Row {
        const char* name;
        OvShapeID identity;
        uint64_t received;     // time of a message accepted from "n-peer"; 0 none
        bool underSlot;        // received as a page background (ordered under its slot)
        bool editedBefore;     // an own edit before the message arrived
        bool editedAfter;      // an own edit after it
        const char* editor;
    };
    const uint64_t ahead = kWallMs + 9000;
    const Row rows[] = {
        {"nobody edited it", kShape, 0, false, false, false, "n-local"},
        {"edited here", kShape, 0, false, false, true, "n-local"},
        {"received", kShape, ahead, false, false, false, "n-peer"},
        {"received, then edited here", kShape, ahead, false, false, true, "n-local"},
        {"an own edit, then one of the same time by a greater editor", kShape, kWallMs, false, true, false, "n-peer"},
        {"a background received under its page's slot", background, ahead, true, false, false, "n-peer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        if (row.editedBefore) {
            ASSERT_EQ(f.ledger.editTime(row.identity), row.received);
        }
        if (row.received != 0) {
            ReceiveOrderLedger::Arrival a = f.arrival(row.identity, row.received, "n-peer");
            if (row.underSlot) a.orderKey = ReceiveOrderLedger::backgroundSlot(row.identity.id);
            ASSERT_EQ(f.admit(a), Verdict::kAccepted);
        }
        if (row.editedAfter) f.ledger.editTime(row.identity);
        const orvane::OrvaneMessageWriter::Stamp stamp = f.ledger.resendStamp(row.identity, "n-local");
        EXPECT_EQ(stamp.time, f.ledger.resendTime(row.identity));
        EXPECT_EQ(stamp.editor, row.editor);
    }
}

TEST(ReceiveOrderLedger, BackgroundSentHereIsNewerThanItsSlotAndHoldsIt) {
    const OvShapeID peerBackground{{"u-peer", "a"}, "bg-doc1-1"};
    const OvShapeID ownBackground{{"u-own", "a"}, "bg-doc1-1"};
    const OvShapeID slot = ReceiveOrderLedger::backgroundSlot("bg-doc1-1");
    Fixture f;
    // A peer whose clock runs ahead set the page's background under its own identity.
    ReceiveOrderLedger::Arrival peer = f.arrival(peerBackground, kWallMs + 60000, "n-peer");
    peer.orderKey = slot;
    ASSERT_EQ(f.admit(peer), Verdict::kAccepted);
    // This participant's clock lags; its background still goes out newer than the slot's.
    const uint64_t sent = f.ledger.backgroundEditTime(ownBackground, "n-local");
    EXPECT_EQ(sent, static_cast<uint64_t>(kWallMs) + 60001);
    EXPECT_EQ(f.storedTime(slot), sent);
    // The peer's own background arriving late (or once more) now loses, as on every peer.
    EXPECT_EQ(f.admit(peer), Verdict::kOlder);
    // A newer one received wins over the one sent here, and the next one sent goes past it.
    ReceiveOrderLedger::Arrival newer = f.arrival(peerBackground, sent + 5, "n-peer");
    newer.orderKey = slot;
    EXPECT_EQ(f.admit(newer), Verdict::kAccepted);
    EXPECT_EQ(f.storedTime(slot), sent + 5);
    EXPECT_EQ(f.ledger.backgroundEditTime(ownBackground, "n-local"), sent + 6);
    EXPECT_EQ(f.storedTime(slot), sent + 6);
}

TEST(ReceiveOrderLedger, IdentitiesBeyondTheCapacityForgetTheFirstStored) {
    Fixture f;
    f.ledger.setCapacity(2);
    const OvShapeID ids[] = {{{"u", "a"}, "m0"}, {{"u", "a"}, "m1"}, {{"u", "a"}, "m2"}};
    for (const OvShapeID& id : ids) ASSERT_EQ(f.admit(f.arrival(id, 100, "n1")), Verdict::kAccepted);
    EXPECT_EQ(f.ledger.size(), 2u);
    // m0 was forgotten: an older message of it passes again; m1 and m2 are still ordered.
    EXPECT_EQ(f.admit(f.arrival(ids[0], 50, "n1")), Verdict::kAccepted);
    EXPECT_EQ(f.admit(f.arrival(ids[2], 50, "n1")), Verdict::kOlder);
    EXPECT_EQ(f.ledger.size(), 2u);
}

TEST(ReceiveOrderLedger, ClearedOwnEditIsRestoredByItsEchoOnce) {
    struct Row {
        const char* name;
        bool echoedBeforeClear;
        uint64_t echoTime;  // offset from the own edit's time
        bool restores;
    };
    const Row rows[] = {
        {"echo after the clear", false, 0, true},
        {"an older echo after the clear", false, static_cast<uint64_t>(-1), false},
        {"echo came back before the clear", true, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        const uint64_t edited = f.ledger.editTime(kShape);
        if (row.echoedBeforeClear) f.ledger.noteOwnEcho(kShape, edited);
        f.ledger.noteClearedOwnEdit(kShape);
        EXPECT_EQ(f.ledger.takeClearedOwnEdit(kShape, edited + row.echoTime), row.restores);
        if (row.restores) {  // once at most
            EXPECT_FALSE(f.ledger.takeClearedOwnEdit(kShape, edited));
        }
    }
    // A shape never edited here has nothing to restore.
    Fixture f;
    f.ledger.noteClearedOwnEdit(kOtherShape);
    EXPECT_FALSE(f.ledger.takeClearedOwnEdit(kOtherShape, 0));
    EXPECT_FALSE(f.ledger.takeClearedOwnEdit(kOtherShape, kWallMs));
}

}  // namespace

// B's sink handed hostile pushes while A draws on the real engine. Each sync row makes B miss the
// pushes of one stroke of A, then hands B a broken form of the push that would have carried it.
// Per row: no exception reaches the injecting thread; B's board is unchanged, or gains exactly the
// stroke where the row's good part carries it; and once the next good push has arrived (and, where
// numbers are still missing, the refresh the sequence check sends), B's board is A's. Each table
// ends with a late joiner, whose board is the server's history, to show B holds exactly that.
#include "MessageEnvelope.h"
#include "ServerTexts.h"
#include "signal/SignalTexts.h"
#include "twoengines/HostileServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using nlohmann::json;

// What B's board is right after the hostile text.
enum class Board { Unchanged, GainsTheStroke };
// Whether B still misses numbers afterwards, so that recovery needs the check's refresh.
enum class Gap { Left, Closed };

struct PushRow {
  const char* name;
  std::function<std::string(const MissedStroke&)> text;
  Board board;
  Gap gap;
};

json numbersOf(const MissedStroke& m) { return json(m.numbers); }
json syncBody(const json& messages, const json& numbers, const json& type = "object") {
  return {{"messageType", type}, {"messages", messages}, {"finalSequences", numbers}};
}
// The stroke's message with every number its pushes carried, in one push.
json goodBody(const MissedStroke& m) { return syncBody({m.message}, numbersOf(m)); }
std::string push(const json& body, const json& pushType = "1", const json& channel = "room1") {
  return json{{"body", body.dump()}, {"channelId", channel}, {"pushType", pushType}}.dump();
}
std::function<std::string(const MissedStroke&)> bodyIs(std::function<json(const MissedStroke&)> body) {
  return [body = std::move(body)](const MissedStroke& m) { return push(body(m)); };
}
std::function<std::string(const MissedStroke&)> withNumbers(json numbers) {
  return bodyIs([numbers = std::move(numbers)](const MissedStroke& m) { return syncBody({m.message}, numbers); });
}
std::string half(const std::string& text) { return text.substr(0, text.size() / 2); }

class HostilePushTable : public HostileServer {
 protected:
  void runRows(const std::vector<PushRow>& rows) {
    for (const PushRow& row : rows) {
      SCOPED_TRACE(row.name);
      ASSERT_NE(drawStroke(3), nullptr);  // A draws a little between cases
      settle();
      ASSERT_EQ(b->boardDigest(), a->boardDigest());
      const MissedStroke missed = missStroke();
      const std::string before = b->boardDigest();
      ASSERT_NE(before, a->boardDigest());
      std::future<void> refreshed = b->watch->nextRefresh();
      const std::string text = row.text(missed);
      inject([&](IKelvoSignalChannelSink& sink) { sink.onMessagePushRecv(text.c_str()); });
      EXPECT_EQ(b->boardDigest(), row.board == Board::Unchanged ? before : a->boardDigest());
      recover(refreshed, row.gap == Gap::Left);
    }
  }
};

TEST_F(HostilePushTable, BrokenEnvelopesDeliverNothingAndTheRefreshBringsTheStroke) {
  const Board same = Board::Unchanged;
  const Gap left = Gap::Left;
  runRows({
      {"not JSON", [](const MissedStroke& m) { return half(genuinePush(m)); }, same, left},
      {"a JSON array", [](const MissedStroke& m) { return "[" + genuinePush(m) + "]"; }, same, left},
      {"body missing", [](const MissedStroke&) { return json{{"channelId", "room1"}, {"pushType", "1"}}.dump(); }, same, left},
      {"body a number", [](const MissedStroke&) { return json{{"body", 7}, {"channelId", "room1"}, {"pushType", "1"}}.dump(); },
       same, left},
      {"body not JSON",
       [](const MissedStroke& m) {
         return json{{"body", half(goodBody(m).dump())}, {"channelId", "room1"}, {"pushType", "1"}}.dump();
       },
       same, left},
      {"body nested 10,000 deep",
       [](const MissedStroke&) {
         return json{{"body", std::string(10000, '[') + std::string(10000, ']')}, {"channelId", "room1"}, {"pushType", "1"}}
             .dump();
       },
       same, left},
      {"pushType missing", [](const MissedStroke& m) { return json{{"body", goodBody(m).dump()}, {"channelId", "room1"}}.dump(); },
       same, left},
      {"pushType \"3\"", [](const MissedStroke& m) { return push(goodBody(m), "3"); }, same, left},
      {"pushType the number 1", [](const MissedStroke& m) { return push(goodBody(m), 1); }, same, left},
      {"pushType \"\"", [](const MissedStroke& m) { return push(goodBody(m), ""); }, same, left},
      {"channelId missing", [](const MissedStroke& m) { return json{{"body", goodBody(m).dump()}, {"pushType", "1"}}.dump(); },
       same, left},
      {"channelId \"\"", [](const MissedStroke& m) { return push(goodBody(m), "1", ""); }, same, left},
      {"channelId unknown", [](const MissedStroke& m) { return push(goodBody(m), "1", "room9"); }, same, left},
      {"channelId a number", [](const MissedStroke& m) { return push(goodBody(m), "1", 1); }, same, left},
      {"100 MiB, refused before it is parsed",
       [](const MissedStroke& m) {
         json envelope = json::parse(genuinePush(m));
         envelope["pad"] = std::string(100u << 20, 'x');
         return envelope.dump();
       },
       same, left},
  });
  expectBHoldsTheHistory();
}

TEST_F(HostilePushTable, SyncPushesApplyTheirGoodMessagesAndWithholdBadNumbers) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  const int64_t min = std::numeric_limits<int64_t>::min();
  const Board same = Board::Unchanged;
  const Board gains = Board::GainsTheStroke;
  runRows({
      {"messages not an array", bodyIs([](const MissedStroke& m) { return syncBody(m.message, numbersOf(m)); }), same, Gap::Left},
      {"elements that are numbers, objects or null",
       bodyIs([](const MissedStroke& m) { return syncBody({5, {{"a", 1}}, nullptr, m.message}, numbersOf(m)); }), gains,
       Gap::Left},
      {"an element of 20 MiB",
       bodyIs([](const MissedStroke& m) { return syncBody({m.message, std::string(20u << 20, 'C')}, numbersOf(m)); }), gains,
       Gap::Closed},
      {"finalSequences \"43\"", withNumbers({"43"}), gains, Gap::Left},
      {"finalSequences 43.5", withNumbers({43.5}), gains, Gap::Left},
      {"finalSequences 1e300", withNumbers({1e300}), gains, Gap::Left},
      {"finalSequences -1 and INT64_MIN", withNumbers({-1, min}), gains, Gap::Left},
      {"finalSequences INT64_MAX", withNumbers({max}), gains, Gap::Left},
      {"one message with every number of the stroke", bodyIs(goodBody), gains, Gap::Closed},
      // 16 MiB of empty strings: the first messages are handed on, the rest refused, and the
      // withheld numbers bring a refresh; later traffic is not held up.
      {"2.8 million empty messages",
       bodyIs([](const MissedStroke& m) {
         json messages = json::array({m.message});
         messages.get_ref<json::array_t&>().resize(2'800'000, "");
         return syncBody(messages, numbersOf(m));
       }),
       gains, Gap::Left},
      {"three messages with one number",
       bodyIs([](const MissedStroke& m) { return syncBody({m.message, m.message, m.message}, {m.numbers.back()}); }), gains,
       Gap::Left},
      // The numbers count for the type the push names, so "object" still misses them.
      {"messageType \"Object\"", bodyIs([](const MissedStroke& m) { return syncBody({m.message}, numbersOf(m), "Object"); }),
       same, Gap::Left},
      {"messageType \"\"", bodyIs([](const MissedStroke& m) { return syncBody({m.message}, numbersOf(m), ""); }), same, Gap::Left},
      {"messageType \"unknown\"", bodyIs([](const MissedStroke& m) { return syncBody({m.message}, numbersOf(m), "unknown"); }),
       same, Gap::Left},
  });
  expectBHoldsTheHistory();
}

}  // namespace
}  // namespace kelvo::testing

// Every sequence of up to four host operations (join room A, join room B, leave with a request,
// leave without one, stop, destroy) against every order of their answers, and against the server
// ending the session, each run against a
// whiteboard of an SDK engine (the recording engine stand-in, a channel that answers only when the
// test hands an answer to the sink with the request's own tag) and against a small reference
// model, compared after every step.
//
// Each request a sequence sends gets one of the answer plans of plansFor: never answered; ok or
// refused right after its own operation (in order); ok twice (duplicated); ok or refused after the
// last operation (late); ok after the next operation. A join may instead be ended by the server: a
// successful leave result that names the join (its tag) or carries no serial (on the join's
// channel), right after it, after its own answer, or after the last operation, when a later join
// or leave may have superseded it. Answers that fall after the same operation
// come in the order the requests went out, and, for sequences of up to three operations where two
// or more do, once more in the reverse order (out of order). A destroy is always last; answers
// planned after it are handed to the sink the engine had registered, as a host's channel still
// holding it would.
//
// The model: the channel and participant id the session's requests carry, the join state, whether
// a stop waits for its answer, whether the board (the window) is open, what the engine was told
// (joined with channel and participant, or left), and what the host was told, in order. An answer
// counts only while its request waits for it: a join or a leave ends the wait for every request
// sent before it, a stop for the stop before it, a leave without a request for all. A leave result
// that answers no leave ends a live session (joining or joined) when it names its channel and
// carries no serial or one of a request sent since the session's last join or leave.
//
// The operations and answers of one case run on the session's sequence thread in one task, so no
// step waits for another thread; only the destroy runs on the test's thread. The cases of up to two
// operations run once more from the host's and the channel's threads. The cases are shared
// out over the test's parameter (one ctest entry each), and one engine serves a shard until a case
// destroys it.
#include "session/AnswerRig.h"

#include "session/KelvoSessionStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {
namespace {

enum class Op { JoinA, JoinB, Leave, LeaveWithoutRequest, Stop, Destroy };
enum class Kind { Join, Leave, Stop };

constexpr const char* kRoomA = "roomA";
constexpr const char* kRoomB = "roomB";
constexpr size_t kMaxOps = 4;
constexpr size_t kShards = 8;

const char* opName(Op op) {
  switch (op) {
    case Op::JoinA: return "joinA";
    case Op::JoinB: return "joinB";
    case Op::Leave: return "leave";
    case Op::LeaveWithoutRequest: return "leave1";
    case Op::Stop: return "stop";
    case Op::Destroy: return "destroy";
  }
  return "?";
}

// How a request's tag comes back: as the answer to it, or in a successful leave result of the
// server that ends the session, with the tag as it is or without its serial.
enum class Via : uint8_t { Answer, ServerEnds, ServerEndsWithoutSerial };

// One delivery of an answer: after host operation `slot` (counting from 0), ok or refused.
struct Copy {
  uint8_t slot;
  bool ok;
  Via via = Via::Answer;
};
using Plan = std::vector<Copy>;  // empty: never answered

struct Script {
  std::vector<Op> ops;
  // Per request, in the order they go out: when its answer comes.
  std::vector<Plan> plans;
  bool reversed = false;  // answers after one operation come in the reverse order of their requests

  std::string text() const {
    std::ostringstream out;
    for (Op op : ops) {
      out << opName(op) << " ";
    }
    for (size_t r = 0; r < plans.size(); ++r) {
      out << "| r" << r << ":";
      if (plans[r].empty()) {
        out << " never";
      }
      for (const Copy& copy : plans[r]) {
        const char* what = copy.via == Via::ServerEnds              ? "ends"
                           : copy.via == Via::ServerEndsWithoutSerial ? "ends0"
                           : copy.ok                                 ? "ok"
                                                                     : "refused";
        out << " " << what << "@" << int{copy.slot};
      }
    }
    out << (reversed ? " | reversed" : "");
    return out.str();
  }
};

// The reference model of one whiteboard session, small enough to copy at every step of the
// enumeration: at most kMaxOps requests, channels as rooms, participants as request numbers.
class SessionModel {
 public:
  enum class Room : uint8_t { Before, A, B };  // Before: whatever the session carried at the start
  static constexpr int kBefore = -1;           // the participant the session carried at the start
  enum class Told : uint8_t { Joined, JoinFailed, Left, LeaveFailed, Exception };
  struct Request {
    Kind kind;
    Room room;
  };

  // The host's operation; the kind of the request it sends, if any, is in `sent`.
  int hostOp(Op op, std::optional<Kind>& sent) {
    sent.reset();
    switch (op) {
      case Op::JoinA:
      case Op::JoinB:
        if (state() != kSessionIdle) {
          return -1;
        }
        engineJoined = false;  // an engine still joined from before is told it left
        room = op == Op::JoinA ? Room::A : Room::B;
        live = 0;
        eraStart = count;
        send(Kind::Join, sent);
        joinState = kSessionJoining;
        return 0;
      case Op::Leave:
        live = 0;
        eraStart = count;
        send(Kind::Leave, sent);
        joinState = kSessionIdle;
        return 0;
      case Op::LeaveWithoutRequest:
        live = 0;
        eraStart = count;
        joinState = kSessionIdle;
        engineJoined = false;
        return 0;
      case Op::Stop:
        for (size_t r = 0; r < count; ++r) {
          if (requests[r].kind == Kind::Stop) {
            live &= ~(1u << r);
          }
        }
        send(Kind::Stop, sent);
        return 0;
      case Op::Destroy:
        destroyed = true;
        boardOpen = false;
        live = 0;
        return 0;
    }
    return -99;
  }

  // The answer to request r, ok or refused.
  void answer(size_t r, bool ok) {
    if (destroyed || (live & (1u << r)) == 0) {
      return;  // nobody waits for it any more
    }
    live &= ~(1u << r);
    switch (requests[r].kind) {
      case Kind::Join:
        if (ok) {
          joinState = kSessionJoined;
          participant = static_cast<int>(r);
          engineJoined = true;
          engineRoom = requests[r].room;
          engineParticipant = participant;
          told.push_back(Told::Joined);
        } else {
          joinState = kSessionIdle;
          told.insert(told.end(), {Told::JoinFailed, Told::Exception});
        }
        break;
      case Kind::Leave:
        if (ok) {
          joinState = kSessionIdle;
          engineJoined = false;
          told.push_back(Told::Left);
        } else {
          told.insert(told.end(), {Told::LeaveFailed, Told::Exception});
        }
        break;
      case Kind::Stop:
        if (ok) {
          boardOpen = false;
          joinState = kSessionIdle;
          engineJoined = false;
        } else {
          told.push_back(Told::Exception);
        }
        break;
    }
  }

  // The server ends the session with a successful leave result carrying request r's tag, or no
  // serial on r's channel. It counts while the session is live (joining or joined, a stop perhaps
  // waiting) on that channel and, with r's serial, while no join or leave since has ended r's era.
  void serverEnds(size_t r, bool withSerial) {
    const bool liveSession = joinState == kSessionJoining || joinState == kSessionJoined;
    if (destroyed || !liveSession || requests[r].room != room || (withSerial && r < eraStart)) {
      return;
    }
    live = 0;
    eraStart = count;
    joinState = kSessionIdle;
    engineJoined = false;
    told.push_back(Told::Left);
  }

  void deliver(size_t r, const Copy& copy) {
    if (copy.via == Via::Answer) {
      answer(r, copy.ok);
    } else {
      serverEnds(r, copy.via == Via::ServerEnds);
    }
  }

  int32_t state() const {
    for (size_t r = 0; r < count; ++r) {
      if ((live & (1u << r)) != 0 && requests[r].kind == Kind::Stop) {
        return kSessionStopped;
      }
    }
    return joinState;
  }

  Room room = Room::Before;
  int participant = kBefore;
  int32_t joinState = kSessionIdle;
  bool boardOpen = true;
  bool engineJoined = false;  // with engineRoom and engineParticipant
  Room engineRoom = Room::Before;
  int engineParticipant = kBefore;
  std::vector<Told> told;
  Request requests[kMaxOps] = {};
  size_t count = 0;
  uint32_t live = 0;  // requests whose answer the session still waits for, one bit each
  size_t eraStart = 0;  // the first request no join or leave has ended the era of
  bool destroyed = false;

 private:
  void send(Kind kind, std::optional<Kind>& sent) {
    requests[count] = {kind, room};
    live |= 1u << count;
    ++count;
    sent = kind;
  }
};

std::string participantOf(size_t r) { return "p" + std::to_string(r); }

// The answers planned for slot, in delivery order: (request, copy).
std::vector<std::pair<size_t, Copy>> answersAt(const std::vector<Plan>& plans, size_t slot, bool reversed) {
  std::vector<std::pair<size_t, Copy>> due;
  for (size_t r = 0; r < plans.size(); ++r) {
    for (const Copy& copy : plans[r]) {
      if (copy.slot == slot) {
        due.emplace_back(r, copy);
      }
    }
  }
  if (reversed) {
    std::reverse(due.begin(), due.end());
  }
  return due;
}

// The answer plans of a request of kind sent by operation `at` of `count`: never; ok or refused
// right after it (in order); ok twice, right after it and after the last operation (duplicated); ok
// or refused after the last operation (late); ok after the next operation when that is not the
// last. A join also gets the server's end of the session after its ok answer: after the last
// operation with the join's tag (superseded when a join or leave came between). Sequences of
// kFullPlansUpTo operations get them all, and more ends: right after the ok answer with the
// join's tag or without a serial, while the join waits for its answer, and late without a serial.
// Longer ones leave out those ends, the refused late answer and the one after the next operation
// (out of order they are still, where a later request is answered first), which keeps the run
// within about a minute on two cores.
constexpr size_t kFullPlansUpTo = 3;

std::vector<Plan> plansFor(Kind kind, size_t at, size_t count) {
  const auto slot = [](size_t value) { return static_cast<uint8_t>(value); };
  const size_t last = count - 1;
  const bool full = count <= kFullPlansUpTo;
  std::vector<Plan> plans{{}, {{slot(at), true}}, {{slot(at), false}}, {{slot(at), true}, {slot(last), true}}};
  if (last > at) {
    plans.push_back({{slot(last), true}});
    if (full) {
      plans.push_back({{slot(last), false}});
    }
  }
  if (full && last > at + 1) {
    plans.push_back({{slot(at + 1), true}});
  }
  if (kind == Kind::Join) {
    if (last > at) {
      plans.push_back({{slot(at), true}, {slot(last), true, Via::ServerEnds}});
    }
    if (full) {
      plans.push_back({{slot(at), true}, {slot(at), true, Via::ServerEnds}});
      plans.push_back({{slot(at), true}, {slot(at), true, Via::ServerEndsWithoutSerial}});
      plans.push_back({{slot(at), true, Via::ServerEnds}});
      if (last > at) {
        plans.push_back({{slot(at), true}, {slot(last), true, Via::ServerEndsWithoutSerial}});
      }
    }
  }
  return plans;
}

// Every script of the operations, in both delivery orders where that makes a difference. The
// model decides which operations send a request, so the plans are chosen as the requests go out.
void scriptsOf(const std::vector<Op>& ops, bool reversed, std::vector<Script>& out) {
  std::vector<Plan> plans;
  std::function<void(size_t, const SessionModel&, bool)> next = [&](size_t at, const SessionModel& model,
                                                                     bool crowded) {
    if (at == ops.size()) {
      if (!reversed || crowded) {
        out.push_back(Script{ops, plans, reversed});
      }
      return;
    }
    SessionModel after = model;
    std::optional<Kind> sent;
    after.hostOp(ops[at], sent);
    const auto deliver = [&] {
      SessionModel delivered = after;
      const auto due = answersAt(plans, at, reversed);
      for (const auto& [r, copy] : due) {
        delivered.deliver(r, copy);
      }
      next(at + 1, delivered, crowded || due.size() > 1);
    };
    if (!sent) {
      deliver();
      return;
    }
    for (Plan& plan : plansFor(*sent, at, ops.size())) {
      plans.push_back(std::move(plan));
      deliver();
      plans.pop_back();
    }
  };
  next(0, SessionModel(), false);
}

// Every sequence of up to kMaxOps operations, a destroy only last, and in which a first join
// is always to room A (one to room B first is the same case with the rooms' names swapped).
std::vector<std::vector<Op>> allSequences() {
  const Op kinds[] = {Op::JoinA, Op::JoinB, Op::Leave, Op::LeaveWithoutRequest, Op::Stop, Op::Destroy};
  std::vector<std::vector<Op>> all;
  std::function<void(std::vector<Op>&, bool)> grow = [&](std::vector<Op>& ops, bool joined) {
    if (!ops.empty()) {
      all.push_back(ops);
    }
    if (ops.size() == kMaxOps || (!ops.empty() && ops.back() == Op::Destroy)) {
      return;
    }
    for (Op op : kinds) {
      if (!joined && op == Op::JoinB) {
        continue;
      }
      ops.push_back(op);
      grow(ops, joined || op == Op::JoinA);
      ops.pop_back();
    }
  };
  std::vector<Op> ops;
  grow(ops, false);
  return all;
}

// The scripts of one shard: the sequences whose number is the shard's modulo kShards.
std::vector<Script> scriptsOfShard(size_t shard) {
  std::vector<Script> scripts;
  const std::vector<std::vector<Op>> sequences = allSequences();
  for (size_t i = shard; i < sequences.size(); i += kShards) {
    scriptsOf(sequences[i], false, scripts);
    // Answers after one operation in the reverse order of their requests, for the shorter ones.
    if (sequences[i].size() <= kFullPlansUpTo) {
      scriptsOf(sequences[i], true, scripts);
    }
  }
  return scripts;
}

// Runs scripts on one rig after another; a destroy ends a rig and the next case gets a new one.
class ScriptRunner {
 public:
  // Where the steps run: all in one task on the session's sequence loop (no hops), or each host
  // operation on the test's thread and each answer on a thread of the channel's own.
  enum class Threads { SequenceLoop, HostAndChannel };
  explicit ScriptRunner(Threads threads = Threads::SequenceLoop) : threads_(threads) {}

  // The first difference between the session and the model, or "".
  std::string run(const Script& script) {
    if (rig_ == nullptr) {
      rig_ = std::make_unique<AnswerRig>();
      rig_->session().setStatsSender(nullptr);  // statistics are not what is compared here
    }
    tags_.clear();
    SessionModel model;
    std::string difference;
    const size_t last = script.ops.size() - 1;
    const bool destroys = script.ops[last] == Op::Destroy;
    const size_t onLoop = destroys ? last : script.ops.size();
    const auto steps = [&] {
      rig_->reset();
      startChannel_ = rig_->channelOfRequests();
      startParticipant_ = rig_->participant();
      for (size_t at = 0; at < onLoop && difference.empty(); ++at) {
        difference = step(script, at, model);
      }
      return 0;
    };
    if (threads_ == Threads::SequenceLoop) {
      rig_->session().runOnSequenceWaiting(steps);
    } else {
      steps();
    }
    if (difference.empty()) {
      difference = compareTold(model);
    }
    if (!destroys || !difference.empty()) {
      return difference;
    }
    // The host destroys the engine on its own thread; answers still planned reach the sink the
    // channel was given, as a host's channel that still holds it would hand them in.
    IKelvoSignalChannelSink* sink = rig_->channel.sink();
    std::optional<Kind> sent;
    model.hostOp(Op::Destroy, sent);
    destroyKelvoEngine(&rig_->sdk);
    if (rig_->boardOpen()) {
      difference = "the window is still open after the destroy";
    }
    for (const auto& [r, copy] : answersAt(script.plans, last, script.reversed)) {
      answer(sink, model, r, copy);
    }
    if (difference.empty() && rig_->host.told() != toldTexts(model)) {
      difference = "the host was told something after the destroy";
    }
    rig_.reset();
    return difference;
  }

 private:
  // Host operation `at` and the answers planned after it, each compared with the model.
  std::string step(const Script& script, size_t at, SessionModel& model) {
    const Op op = script.ops[at];
    std::optional<Kind> sent;
    const int expected = model.hostOp(op, sent);
    int result = -99;
    switch (op) {
      case Op::JoinA: result = rig_->board->join(kRoomA); break;
      case Op::JoinB: result = rig_->board->join(kRoomB); break;
      case Op::Leave: result = rig_->board->leave(0); break;
      case Op::LeaveWithoutRequest: result = rig_->board->leave(1); break;
      case Op::Stop: result = rig_->board->stop(); break;
      case Op::Destroy: break;
    }
    if (result != expected) {
      return std::string(opName(op)) + " gave " + std::to_string(result);
    }
    if (sent) {
      const char* kind = *sent == Kind::Join ? "join" : *sent == Kind::Leave ? "leave" : "stop";
      tags_.push_back(rig_->tag(kind, rig_->requests(kind) - 1));
    }
    std::string difference = compare(model, std::string("after ") + opName(op));
    for (const auto& [r, copy] : answersAt(script.plans, at, script.reversed)) {
      if (!difference.empty()) {
        break;
      }
      if (threads_ == Threads::SequenceLoop) {
        answer(rig_->channel.sink(), model, r, copy);
      } else {
        std::thread channelThread([&, r = r, copy = copy] { answer(rig_->channel.sink(), model, r, copy); });
        channelThread.join();
      }
      difference = compare(model, "after answer r" + std::to_string(r));
    }
    return difference;
  }

  void answer(IKelvoSignalChannelSink* sink, SessionModel& model, size_t r, const Copy& copy) {
    model.deliver(r, copy);
    if (copy.via != Via::Answer) {
      const std::string tag = copy.via == Via::ServerEnds ? tags_[r] : AnswerRig::withoutSerial(tags_[r]);
      sink->onLeaveResult(true, tag.c_str(), "{}");
      return;
    }
    const bool ok = copy.ok;
    const std::string& tag = tags_[r];
    const std::string refusal = AnswerRig::refusal();
    switch (model.requests[r].kind) {
      case Kind::Join: {
        const std::string joined = R"({"participant":{"participantId":")" + participantOf(r) + R"("}})";
        sink->onJoinResult(ok, tag.c_str(), ok ? joined.c_str() : refusal.c_str());
        break;
      }
      case Kind::Leave:
        sink->onLeaveResult(ok, tag.c_str(), ok ? "{}" : refusal.c_str());
        break;
      case Kind::Stop:
        sink->onStopResult(ok, tag.c_str(), ok ? "{}" : refusal.c_str());
        break;
    }
  }

  std::string roomText(SessionModel::Room room) const {
    switch (room) {
      case SessionModel::Room::A: return kRoomA;
      case SessionModel::Room::B: return kRoomB;
      case SessionModel::Room::Before: return startChannel_;
    }
    return "?";
  }
  std::string participantText(int participant) const {
    return participant == SessionModel::kBefore ? startParticipant_ : participantOf(static_cast<size_t>(participant));
  }

  std::string compare(const SessionModel& model, const std::string& when) {
    std::ostringstream out;
    if (rig_->state() != model.state()) {
      out << " state " << rig_->state() << " (model " << model.state() << ")";
    }
    if (rig_->channelOfRequests() != roomText(model.room)) {
      out << " channel " << rig_->channelOfRequests() << " (model " << roomText(model.room) << ")";
    }
    if (rig_->participant() != participantText(model.participant)) {
      out << " participant " << rig_->participant() << " (model " << participantText(model.participant) << ")";
    }
    const AnswerRig::EngineView view = rig_->engineView();
    if (view.boardOpen != model.boardOpen) {
      out << " board open " << view.boardOpen << " (model " << model.boardOpen << ")";
    }
    const std::string engine =
        model.engineJoined ? roomText(model.engineRoom) + "/" + participantText(model.engineParticipant) : "";
    if (view.joined != engine) {
      out << " engine '" << view.joined << "' (model '" << engine << "')";
    }
    return out.str().empty() ? "" : when + ":" + out.str();
  }

  static std::vector<std::string> toldTexts(const SessionModel& model) {
    std::vector<std::string> texts;
    for (SessionModel::Told told : model.told) {
      switch (told) {
        case SessionModel::Told::Joined: texts.push_back("join 0"); break;
        case SessionModel::Told::JoinFailed: texts.push_back("join -1"); break;
        case SessionModel::Told::Left: texts.push_back("leave 0"); break;
        case SessionModel::Told::LeaveFailed: texts.push_back("leave -1"); break;
        case SessionModel::Told::Exception: texts.push_back("exception 9"); break;
      }
    }
    return texts;
  }

  std::string compareTold(const SessionModel& model) {
    const std::vector<std::string> told = rig_->told();
    const std::vector<std::string> expected = toldTexts(model);
    if (told == expected) {
      return "";
    }
    std::string text = "the host was told";
    for (const std::string& item : told) {
      text += " [" + item + "]";
    }
    text += ", the model";
    for (const std::string& item : expected) {
      text += " [" + item + "]";
    }
    return text;
  }

  const Threads threads_;
  std::unique_ptr<AnswerRig> rig_;
  std::vector<std::string> tags_;
  std::string startChannel_;
  std::string startParticipant_;
};

class SessionModelShard : public ::testing::TestWithParam<size_t> {};

TEST_P(SessionModelShard, EverySequenceAndAnswerOrderMatchesTheModel) {
  const std::vector<Script> scripts = scriptsOfShard(GetParam());
  ScriptRunner runner;
  size_t failed = 0;
  for (const Script& script : scripts) {
    const std::string difference = runner.run(script);
    if (!difference.empty() && ++failed <= 20) {
      ADD_FAILURE() << script.text() << "\n  " << difference;
    }
  }
  EXPECT_EQ(failed, 0u) << "of " << scripts.size() << " cases";
}

INSTANTIATE_TEST_SUITE_P(Shards, SessionModelShard, ::testing::Range<size_t>(0, kShards));

// The cases of up to two operations once more with the host's operations on this thread and every
// answer handed in from a thread of the channel's own, so each step crosses to the sequence loop
// and back as it does for a host.
TEST(SessionModelThreads, ShortSequencesFromTheHostsAndTheChannelsThreads) {
  ScriptRunner runner(ScriptRunner::Threads::HostAndChannel);
  size_t run = 0;
  size_t failed = 0;
  std::vector<Script> scripts;
  for (const std::vector<Op>& ops : allSequences()) {
    if (ops.size() <= 2) {
      scriptsOf(ops, false, scripts);
      scriptsOf(ops, true, scripts);
    }
  }
  for (const Script& script : scripts) {
    ++run;
    const std::string difference = runner.run(script);
    if (!difference.empty() && ++failed <= 20) {
      ADD_FAILURE() << script.text() << "\n  " << difference;
    }
  }
  EXPECT_EQ(failed, 0u) << "of " << run << " cases";
  EXPECT_GT(run, 0u);
}

// The enumeration itself: every sequence is there once; each kind of answer (never, in order,
// refused, late, duplicated) and the reversed order occur; a destroy is only ever last.
TEST(SessionModelScripts, CoverEverySequenceAndKindOfAnswer) {
  const std::vector<std::vector<Op>> sequences = allSequences();
  EXPECT_EQ(std::set<std::vector<Op>>(sequences.begin(), sequences.end()).size(), sequences.size());
  size_t scripts = 0;
  size_t reversed = 0;
  size_t duplicated = 0;
  size_t never = 0;
  size_t refused = 0;
  size_t late = 0;
  size_t ended = 0;
  size_t endedWithoutSerial = 0;
  size_t superseded = 0;
  for (size_t shard = 0; shard < kShards; ++shard) {
    for (const Script& script : scriptsOfShard(shard)) {
      ++scripts;
      for (size_t at = 0; at + 1 < script.ops.size(); ++at) {
        ASSERT_NE(script.ops[at], Op::Destroy) << script.text();
      }
      reversed += script.reversed ? 1 : 0;
      // The operation that sent each request.
      std::vector<size_t> sentBy;
      SessionModel model;
      for (size_t at = 0; at < script.ops.size(); ++at) {
        std::optional<Kind> sent;
        model.hostOp(script.ops[at], sent);
        if (sent) {
          sentBy.push_back(at);
        }
        for (const auto& [r, copy] : answersAt(script.plans, at, script.reversed)) {
          model.deliver(r, copy);
        }
      }
      ASSERT_EQ(sentBy.size(), script.plans.size()) << script.text();
      for (size_t r = 0; r < script.plans.size(); ++r) {
        const Plan& plan = script.plans[r];
        never += plan.empty() ? 1 : 0;
        duplicated += plan.size() == 2 ? 1 : 0;
        for (const Copy& copy : plan) {
          refused += copy.ok ? 0 : 1;
          late += copy.slot + 1u == script.ops.size() && script.ops.size() > 1 ? 1 : 0;
          ended += copy.via == Via::ServerEnds ? 1 : 0;
          endedWithoutSerial += copy.via == Via::ServerEndsWithoutSerial ? 1 : 0;
          // A join or leave of the host between the join and the server's end supersedes it.
          if (copy.via == Via::ServerEnds) {
            const auto begin = script.ops.begin();
            const auto between = [](Op op) { return op == Op::JoinA || op == Op::JoinB || op == Op::Leave; };
            superseded += std::any_of(begin + static_cast<std::ptrdiff_t>(sentBy[r]) + 1,
                                      begin + copy.slot + 1, between)
                              ? 1
                              : 0;
          }
        }
      }
    }
  }
  EXPECT_GT(reversed, 0u);
  EXPECT_GT(duplicated, 0u);
  EXPECT_GT(never, 0u);
  EXPECT_GT(refused, 0u);
  EXPECT_GT(late, 0u);
  EXPECT_GT(ended, 0u);
  EXPECT_GT(endedWithoutSerial, 0u);
  EXPECT_GT(superseded, 0u);
  std::cout << "[ SCRIPTS  ] " << sequences.size() << " sequences, " << scripts << " cases, " << reversed
            << " of them reversed, " << ended << " ended by the server with a join's tag (" << superseded
            << " of them superseded), " << endedWithoutSerial << " without a serial\n";
}

}  // namespace
}  // namespace kelvo::testing

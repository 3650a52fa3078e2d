// Several participants edit one board at the same time through the relay, in an order a seeded
// scheduler chooses, with skewed wall clocks and duplicate deliveries; once everything has been
// delivered, every participant must see the same board. A seed that ends in different boards is
// reported with a shortened list of steps that still shows the difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "controller/tests/Relay.h"
#include "foundation/LogMessage.h"

using namespace convergetest;

namespace {

constexpr size_t kParticipants = 3;
constexpr size_t kEditsPerParticipant = 100;

const OvWbDrawType kKinds[] = {kOvDrawPen,      kOvDrawLine,  kOvDrawRect,   kOvDrawEllipse,      kOvDrawImage,
                               kOvDrawText,     kOvDrawEraser, kOvDrawArrow, kOvDrawPolyline,     kOvDrawPolygon,
                               kOvDrawArc,      kOvDrawCurve, kOvDrawVideo,  kOvDrawAudio,        kOvDrawVanishingPen,
                               kOvDrawHighlighter};

// One step of a run: an edit by one participant, or a delivery. a, b and c pick what the edit
// works on when it runs (see Participant).
struct Step {
    std::string op;
    size_t who = 0;
    uint32_t a = 0, b = 0, c = 0;
};

// Ids of the documents a run adds: "docB" is there from the start, so adding it works on the
// existing document; the others are fresh until a participant adds them, and colliding once more
// than one participant has. A PDF document is never added: its page only shows once its file is
// opened by the host's PDF view, and participants have none.
const char* const kAddedDocs[] = {"docB", "docE1", "docE2", "docI1", "docI2"};

// Document combinations left out, because nothing sent lets the participants order them:
// - A document is not removed while a document message about it is on its way, nor added again
//   or given a page action once removed. A removal travels as a clear of the id alone, and a
//   participant does not apply its own document messages: a page list or a new document sent
//   under the id before the clear reached its sender is removed by the clear there for good,
//   while the others, that took the clear first, create the document anew from it.
// - A new id is added by one participant only ("docB", there from the start, by anyone). Document
//   messages are ordered per creator and id, and each participant that adds a new id becomes its
//   creator on its own side: two participants adding the same new id before either document
//   reached the other send page lists that are never ordered against each other.
const char* addableDocument(Relay& relay, size_t who, uint32_t pick) {
    const char* id = kAddedDocs[pick % std::size(kAddedDocs)];
    if (relay.removedDocuments().count(id)) return nullptr;
    if (std::string(id) == "docB") return id;
    auto [adder, fresh] = relay.documentAdders().emplace(id, who);
    return adder->second == who ? id : nullptr;
}

// A page action of the current document, unless that document was removed.
void pageAction(Relay& relay, const Step& s, uint32_t ctrl) {
    Participant& p = relay.at(s.who);
    if (relay.removedDocuments().count(p.controller().getCurrentFileId())) return;
    p.pageControl(ctrl, s.a);
}

// What a step does.
struct OpRow {
    const char* name;
    int weight;
    std::function<void(Relay&, const Step&)> run;
};

const std::vector<OpRow>& opTable() {
    static const std::vector<OpRow> rows = {
        {"create", 30, [](Relay& r, const Step& s) {
             r.at(s.who).create(kKinds[s.c % std::size(kKinds)], s.a, s.b);
         }},
        {"move", 10, [](Relay& r, const Step& s) { r.at(s.who).move(s.a, s.b, s.c); }},
        {"restyle", 6, [](Relay& r, const Step& s) { r.at(s.who).restyle(s.a, s.b); }},
        {"erase", 8, [](Relay& r, const Step& s) { r.at(s.who).erase(s.a, s.b); }},
        {"delete", 5, [](Relay& r, const Step& s) { r.at(s.who).deleteShapes(s.a, s.b); }},
        {"clear-user", 3, [](Relay& r, const Step& s) {
             const size_t owner = r.present(s.a % r.size()) ? s.a % r.size() : s.who;
             r.at(s.who).clearUser(r.at(owner).user(), s.b % 2 == 0);
         }},
        {"clear", 3, [](Relay& r, const Step& s) {
             r.at(s.who).clearAll(static_cast<OrvaneClearReqType>(s.a % 3), s.b % 2 == 0);
         }},
        {"undo", 8, [](Relay& r, const Step& s) { r.at(s.who).undo(); }},
        {"redo", 5, [](Relay& r, const Step& s) { r.at(s.who).redo(); }},
        {"add-page", 3, [](Relay& r, const Step& s) { pageAction(r, s, kOrvaneWbCtrlAddPage); }},
        {"delete-page", 2, [](Relay& r, const Step& s) { pageAction(r, s, kOrvaneWbCtrlDelPage); }},
        {"select-page", 4, [](Relay& r, const Step& s) { pageAction(r, s, kOrvaneWbCtrlSelPage); }},
        {"switch-doc", 2, [](Relay& r, const Step& s) { r.at(s.who).switchDocument(s.a % 2 ? "docB" : "doc0"); }},
        {"add-external-doc", 2, [](Relay& r, const Step& s) {
             if (const char* id = addableDocument(r, s.who, s.a)) r.at(s.who).addExternalDocument(id, s.b);
         }},
        {"add-image-doc", 2, [](Relay& r, const Step& s) {
             if (const char* id = addableDocument(r, s.who, s.a)) r.at(s.who).addImageDocument(id, s.b);
         }},
        {"remove-doc", 2, [](Relay& r, const Step& s) {
             const std::string id = r.at(s.who).documentToRemove(s.a);
             if (id.empty() || r.documentQueued(id)) return;
             if (r.at(s.who).removeDocument(id)) r.removedDocuments().insert(id);
         }},
        {"switch-any-doc", 3, [](Relay& r, const Step& s) { r.at(s.who).switchToDocument(s.a); }},
        // Some of one participant's downloads arrive.
        {"finish-downloads", 6, [](Relay& r, const Step& s) { r.at(s.who).finishDownloads(s.a); }},
    };
    return rows;
}

// The participant that joins late in a run with joins, saves and returns.
constexpr size_t kLateParticipant = kParticipants - 1;

// The same edits, with a participant that joins late from another's join answer, saves and records
// of the whole board (which must leave every operation time alone, whoever's clock lags), and a
// participant that leaves and comes back from its own dump.
const std::vector<OpRow>& joiningOpTable() {
    static const std::vector<OpRow> rows = [] {
        std::vector<OpRow> all = opTable();
        all.push_back({"save", 3, [](Relay& r, const Step& s) { r.save(s.who); }});
        all.push_back({"record", 3, [](Relay& r, const Step& s) { r.at(s.who).record(); }});
        all.push_back({"join", 2, [](Relay& r, const Step& s) {
                           r.join(kLateParticipant, s.a % kLateParticipant);
                       }});
        // An inserted picture still loading is the user's alone: it would be lost on leaving.
        all.push_back({"leave-and-return", 1, [](Relay& r, const Step& s) {
                           if (!r.at(s.who).loadingPictures()) r.leaveAndReturn(s.who);
                       }});
        return all;
    }();
    return rows;
}

// Which of the two runs: the plain one with every participant there from the start, or the one
// with a late joiner, saves, records and a return.
enum class RunKind { kPlain, kJoining };

const std::vector<OpRow>& rowsOf(RunKind kind) { return kind == RunKind::kPlain ? opTable() : joiningOpTable(); }

// Deliveries: the oldest queued item of one participant, or an item delivered before once more.
// A participant not there yet makes no edit until it joins.
void runStep(Relay& relay, const Step& step, RunKind kind) {
    relay.tick();
    if (step.op == "deliver") {
        relay.deliverFrom(step.who);
    } else if (step.op == "redeliver") {
        relay.redeliver(step.a);
    } else if (relay.present(step.who) || step.op == "join") {
        for (const OpRow& row : rowsOf(kind)) {
            if (step.op == row.name) row.run(relay, step);
        }
    }
    relay.collect();
}

std::vector<Step> makeSteps(uint64_t seed, RunKind kind = RunKind::kPlain) {
    const std::vector<OpRow>& table = rowsOf(kind);
    std::mt19937_64 random(seed);
    int total = 0;
    for (const OpRow& row : table) total += row.weight;
    std::vector<Step> steps;
    const size_t edits = kParticipants * kEditsPerParticipant;
    for (size_t i = 0; i < edits; ++i) {
        Step step;
        step.who = random() % kParticipants;
        step.a = static_cast<uint32_t>(random());
        step.b = static_cast<uint32_t>(random());
        step.c = static_cast<uint32_t>(random());
        int pick = static_cast<int>(random() % total);
        for (const OpRow& row : table) {
            if (pick < row.weight) {
                step.op = row.name;
                break;
            }
            pick -= row.weight;
        }
        steps.push_back(step);
        // Between edits, none to a few deliveries, now and then a duplicate.
        const size_t deliveries = random() % 3;
        for (size_t d = 0; d < deliveries; ++d) {
            Step delivery;
            delivery.who = random() % kParticipants;
            delivery.a = static_cast<uint32_t>(random());
            delivery.op = random() % 12 == 0 ? "redeliver" : "deliver";
            steps.push_back(delivery);
        }
    }
    return steps;
}

// Runs the steps, delivers everything and returns, when the boards differ, the first differing
// line of each board that differs from participant 0's; empty when they all agree.
// ZV_CONVERGE_WATCH=<owner/id text, e.g. u-p0_app/p0-2> traces that shape on every participant
// after every step of a printed run.
std::string watchLine(Relay& relay, const std::string& watched) {
    std::string line;
    for (size_t i = 0; i < relay.size(); ++i) {
        if (!relay.present(i)) continue;
        const std::string board = relay.at(i).boardDigest();
        const size_t at = board.find("  " + watched + " ");
        line += " p" + std::to_string(i) + (at == std::string::npos ? ":-" : ":+" + board.substr(at + watched.size() + 3, 20));
        line += " [" + relay.at(i).controller().getCurrentPageId() + " " + relay.at(i).controller().documentsDigest().substr(0, 40) + "|" +
                relay.at(i).controller().setAsideDigest() + "]";
    }
    return line;
}

// A shape's region travels through each participant's view transform (board to view on arrival,
// view to board when written out), in float: a receiver's region can differ from its sender's in
// the last digits (about 1e-5 of the board with a picture's home position). Two lines of a board
// are the same when they are equal but for region values that far apart.
constexpr const char* kRegionKey = "\"rgn\":\"";

bool regionsAgree(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    double x = 0, y = 0;
    while (true) {
        const bool hasX = static_cast<bool>(left >> x);
        const bool hasY = static_cast<bool>(right >> y);
        if (hasX != hasY) return false;
        if (!hasX) return left.eof() && right.eof();
        if (std::fabs(x - y) > 1e-4 * std::max({1.0, std::fabs(x), std::fabs(y)})) return false;
    }
}

bool sameBoardLine(const std::string& l, const std::string& r) {
    if (l == r) return true;
    const size_t atL = l.find(kRegionKey), atR = r.find(kRegionKey);
    if (atL == std::string::npos || atL != atR) return false;
    const size_t from = atL + std::strlen(kRegionKey);
    const size_t endL = l.find('"', from), endR = r.find('"', from);
    if (endL == std::string::npos || endR == std::string::npos) return false;
    return l.compare(0, from, r, 0, from) == 0 && l.substr(endL) == r.substr(endR) &&
           regionsAgree(l.substr(from, endL - from), r.substr(from, endR - from));
}

// The first pair of lines that differ, or empty strings when the boards are the same.
std::pair<std::string, std::string> firstDifference(const std::string& reference, const std::string& board) {
    std::istringstream left(reference), right(board);
    std::string l, r;
    while (true) {
        const bool hasL = static_cast<bool>(std::getline(left, l));
        const bool hasR = static_cast<bool>(std::getline(right, r));
        if (!hasL && !hasR) return {};
        if (!hasL) l = "<end>";
        if (!hasR) r = "<end>";
        if (!sameBoardLine(l, r)) return {l, r};
    }
}

std::string runAndCompare(uint64_t seed, const std::vector<Step>& steps, RunKind kind = RunKind::kPlain,
                          bool trace = false) {
    Relay relay(kParticipants, seed, kind == RunKind::kPlain ? kParticipants : kLateParticipant);
    const char* watched = trace ? std::getenv("ZV_CONVERGE_WATCH") : nullptr;
    std::string traced;
    for (const Step& step : steps) {
        runStep(relay, step, kind);
        if (watched) traced += step.op + " " + std::to_string(step.who) + ":" + watchLine(relay, watched) + "\n";
    }
    if (watched) std::printf("%s", traced.c_str());
    // The late participant joins at the end when no step made it join.
    relay.join(kLateParticipant, 0);
    relay.settle();
    const std::string reference = relay.at(0).boardDigest();
    std::string report;
    for (size_t i = 1; i < relay.size(); ++i) {
        const std::string board = relay.at(i).boardDigest();
        const auto [l, r] = firstDifference(reference, board);
        if (l.empty() && r.empty()) continue;
        report += "p0:  " + l + "\np" + std::to_string(i) + ":  " + r + "\n";
        if (std::getenv("ZV_CONVERGE_VERBOSE")) report += "board p0:\n" + reference + "board p" + std::to_string(i) + ":\n" + board;
    }
    return report;
}

// Removes steps while the boards still differ: halves, then quarters, down to single steps.
std::vector<Step> shrink(uint64_t seed, std::vector<Step> steps, RunKind kind) {
    size_t runs = 0;
    constexpr size_t kMaxRuns = 800;
    for (size_t chunk = steps.size() / 2; chunk >= 1 && runs < kMaxRuns; chunk /= 2) {
        bool removed = true;
        while (removed && runs < kMaxRuns) {
            removed = false;
            for (size_t at = 0; at < steps.size() && runs < kMaxRuns;) {
                std::vector<Step> candidate(steps.begin(), steps.begin() + at);
                candidate.insert(candidate.end(), steps.begin() + std::min(steps.size(), at + chunk), steps.end());
                ++runs;
                if (!runAndCompare(seed, candidate, kind).empty()) {
                    steps = std::move(candidate);
                    removed = true;
                } else {
                    at += chunk;
                }
            }
        }
        if (chunk == 1) break;
    }
    return steps;
}

std::string listing(const std::vector<Step>& steps) {
    std::string out;
    for (const Step& s : steps) {
        out += "  {\"" + s.op + "\", " + std::to_string(s.who) + ", " + std::to_string(s.a) + ", " +
               std::to_string(s.b) + ", " + std::to_string(s.c) + "},\n";
    }
    return out;
}

uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// Runs the seeds and reports each whose boards differ; the first failures (ZV_CONVERGE_SHRINK, 1)
// with a shortened list of steps.
size_t runSeeds(const std::vector<uint64_t>& seeds, RunKind kind) {
    // Thousands of edits: the controllers' log lines would cost more than the edits.
    const LoggingSeverity logLevel = LogMessage::GetLogToDebug();
    LogMessage::LogToDebug(LS_ERROR);
    const uint64_t kShrunkFailures = envNumber("ZV_CONVERGE_SHRINK", 1);
    size_t failed = 0;
    for (const uint64_t seed : seeds) {
        const std::vector<Step> steps = makeSteps(seed, kind);
        const std::string difference = runAndCompare(seed, steps, kind);
        if (difference.empty()) continue;
        ++failed;
        if (failed > kShrunkFailures) {
            ADD_FAILURE() << "seed " << seed << ": boards differ\n" << difference;
            continue;
        }
        // Shortening a failing run takes a few hundred runs; the first failures are shortened.
        const std::vector<Step> shortest = shrink(seed, steps, kind);
        ADD_FAILURE() << "seed " << seed << ": boards differ after " << steps.size() << " steps\n"
                      << difference << "shortest step list that still differs (" << shortest.size()
                      << " steps):\n"
                      << listing(shortest) << runAndCompare(seed, shortest, kind, true);
    }
    LogMessage::LogToDebug(logLevel);
    return failed;
}

// The seeds of a run: ZV_CONVERGE_SEEDS of them (count by default) from ZV_CONVERGE_FIRST_SEED (1).
std::vector<uint64_t> seedRange(uint64_t count) {
    const uint64_t seeds = envNumber("ZV_CONVERGE_SEEDS", count);
    const uint64_t first = envNumber("ZV_CONVERGE_FIRST_SEED", 1);
    std::vector<uint64_t> out;
    for (uint64_t seed = first; seed < first + seeds; ++seed) out.push_back(seed);
    return out;
}

}  // namespace

// ZV_CONVERGE_SEEDS sets how many seeds run (28 by default, which fits the CI budget under the
// sanitizers), ZV_CONVERGE_FIRST_SEED the first, ZV_CONVERGE_SHRINK how many failing seeds are
// shortened (1).
TEST(ControllerConverge, ParticipantsEndWithTheSameBoard) {
    const std::vector<uint64_t> seeds = seedRange(28);
    EXPECT_EQ(runSeeds(seeds, RunKind::kPlain), 0u) << "of " << seeds.size() << " seeds";
}

// Seeds beyond the default range whose runs once ended in different boards.
TEST(ControllerConverge, SeedsThatOnceDiverged) {
    // Two participants setting one page's background at once.
    const std::vector<uint64_t> seeds = {4708, 9003, 11583, 13076, 21863, 23884};
    EXPECT_EQ(runSeeds(seeds, RunKind::kPlain), 0u);
}

// The same with a participant joining late, saves, records and a participant coming back from its
// own dump (ZV_CONVERGE_JOIN_SEEDS seeds, 8 by default, from ZV_CONVERGE_FIRST_SEED).
TEST(ControllerConverge, JoinsSavesAndReturnsEndWithTheSameBoard) {
    const uint64_t count = envNumber("ZV_CONVERGE_JOIN_SEEDS", 8);
    const uint64_t first = envNumber("ZV_CONVERGE_FIRST_SEED", 1);
    std::vector<uint64_t> seeds;
    for (uint64_t seed = first; seed < first + count; ++seed) seeds.push_back(seed);
    EXPECT_EQ(runSeeds(seeds, RunKind::kJoining), 0u) << "of " << seeds.size() << " seeds";
}

// Seeds beyond the default range of the run with joins, saves and returns that once ended in
// different boards. 2640: a participant back from its dump that had taken an active document
// before the document itself followed no page change of the document on show, so the shape it
// drew next landed on a page it did not show and was never sent.
TEST(ControllerConverge, JoiningSeedsThatOnceDiverged) {
    EXPECT_EQ(runSeeds({2640}, RunKind::kJoining), 0u);
}

// Shortened runs that once ended in different boards, each with the seed that sets the clocks.
TEST(ControllerConverge, ShortenedRunsThatOnceDiverged) {
    struct Case {
        const char* name;
        uint64_t seed;
        std::vector<Step> steps;
        RunKind kind = RunKind::kPlain;
    };
    const Case cases[] = {
        {"a page list older than an own page edit", 3, {{"add-page", 2, 2840991589, 1563296794, 3580264065}}},
        {"an older move arriving after an own move",
         2,
         {{"deliver", 1, 677794772, 0, 0},
          {"create", 1, 3616627281, 3503842035, 453485344},
          {"move", 1, 2605284975, 2061056767, 4225546170},
          {"deliver", 1, 59044473, 0, 0},
          {"move", 0, 312416751, 3573239517, 4099630771}}},
        {"an edit ordered after a clear of its shape",
         3,
         {{"deliver", 1, 3743430056, 0, 0},
          {"create", 1, 554351671, 1173292596, 3481402964},
          {"clear", 1, 2072149379, 3727064025, 4182528955},
          {"deliver", 1, 3542343926, 0, 0},
          {"restyle", 2, 10706968, 990552552, 92749485}}},
        {"a shape drawn on a page removed meanwhile and listed again",
         3,
         {{"deliver", 0, 1459375612, 0, 0},
          {"create", 0, 593898014, 3377840794, 1901539845},
          {"add-page", 2, 2840991589, 1563296794, 3580264065},
          {"deliver", 2, 4281759368, 0, 0},
          {"deliver", 2, 2073532229, 0, 0},
          {"delete-page", 1, 2317210276, 1272268214, 2434215858},
          {"add-page", 2, 1096393594, 2880636453, 2418393669}}},
        {"an own edit echoed after a clear reached its page set aside",
         123,
         {{"deliver", 1, 3853688787, 0, 0},
          {"add-page", 1, 2309114249, 4054945216, 2930647862},
          {"deliver", 1, 4284915373, 0, 0},
          {"create", 1, 3787559933, 2887852156, 484331621},
          {"erase", 1, 1063132913, 4070613845, 2106876556},
          {"deliver", 1, 1159515415, 0, 0},
          {"add-page", 2, 3865822676, 2159482411, 1528061825},
          {"clear", 0, 2853002469, 1029224302, 457422145}}},
        {"a shape on a page another participant adds under the same number",
         8,
         {{"deliver", 0, 2251776242, 0, 0},
          {"add-page", 0, 2695981502, 1649904777, 382226590},
          {"create", 0, 3796063696, 2312385422, 218570842},
          {"deliver", 0, 2372258306, 0, 0},
          {"deliver", 0, 921394189, 0, 0},
          {"add-page", 1, 1830024024, 2645153610, 1249602206}}},
        {"a switch to a document whose removal was on its way",
         2,
         {{"deliver", 1, 4254614087, 0, 0},
          {"add-image-doc", 1, 3546395327, 1536548778, 4205414557},
          {"deliver", 1, 1161118392, 0, 0},
          {"create", 0, 3404386845, 2926716503, 4012962744},
          {"add-image-doc", 1, 3351679718, 1055776000, 503548856},
          {"deliver", 1, 1478283012, 0, 0},
          {"create", 0, 1200060955, 2080155694, 3176702738},
          {"remove-doc", 2, 2318364142, 2978007883, 2250631381},
          {"switch-any-doc", 0, 3011787711, 1297868745, 1423441697}}},
        {"a document added again under its id", 1, {{"add-external-doc", 1, 3706570605, 1470811174, 304341295}}},
        {"a shape drawn right after the current document was added again", 141,
         {{"add-image-doc", 2, 3952743181, 3334154240, 1956929143},
          {"deliver", 2, 1391814394, 0, 0},
          {"deliver", 2, 3810791001, 0, 0},
          {"remove-doc", 2, 2058698950, 1469664984, 1697533026},
          {"add-external-doc", 2, 2029756688, 543864422, 3478478795},
          {"deliver", 2, 1255274099, 0, 0},
          {"deliver", 2, 2293172169, 0, 0},
          {"deliver", 2, 501122354, 0, 0},
          {"deliver", 0, 2087844981, 0, 0},
          {"switch-any-doc", 0, 1282885532, 3247291565, 2635543191},
          {"deliver", 0, 2315262211, 0, 0},
          {"add-external-doc", 2, 801054598, 739662233, 2801521362},
          {"create", 2, 398045916, 3524488921, 3666642773}}},
        {"a switch to a document removed meanwhile, met by the removal in the queues", 129,
         {{"remove-doc", 2, 1689275331, 3104210545, 1598190935},
          {"add-image-doc", 1, 1014868618, 3033073595, 4137100107},
          {"deliver", 2, 979507223, 0, 0},
          {"add-image-doc", 1, 2777562206, 1693706720, 2233028073},
          {"deliver", 2, 2504784955, 0, 0},
          {"deliver", 2, 3565157132, 0, 0},
          {"deliver", 1, 1365542914, 0, 0},
          {"switch-any-doc", 1, 1377305630, 1583134461, 1690313767},
          {"deliver", 1, 2383472021, 0, 0},
          {"remove-doc", 0, 381353469, 1845191623, 2448102647},
          {"deliver", 1, 2051644841, 0, 0},
          {"deliver", 1, 1781080002, 0, 0},
          {"switch-any-doc", 2, 2098545118, 1723805421, 3467639971}}},
        {"an external document added again over a page drawn on before its list arrived", 298,
         {{"deliver", 2, 1157293180, 0, 0},
          {"switch-doc", 2, 1668385771, 2804454554, 3905688172},
          {"add-page", 2, 2787027810, 2229579639, 1028031850},
          {"deliver", 2, 3827286633, 0, 0},
          {"select-page", 0, 363572433, 1089827510, 2702157675},
          {"create", 2, 851328418, 2378245424, 22815465},
          {"deliver", 2, 3967359222, 0, 0},
          {"deliver", 2, 3804260488, 0, 0},
          {"add-external-doc", 0, 3832244025, 627383874, 3183986051}}},
        {"a picture document added again over a page drawn on before its list arrived", 379,
         {{"deliver", 0, 4277431649, 0, 0},
          {"add-image-doc", 2, 1312343214, 1679097973, 380319294},
          {"deliver", 2, 2369894750, 0, 0},
          {"deliver", 2, 1605561461, 0, 0},
          {"add-image-doc", 0, 31425242, 3551463851, 21464319},
          {"deliver", 1, 2356057354, 0, 0},
          {"switch-any-doc", 0, 983232694, 53095899, 2853233059},
          {"deliver", 0, 389536882, 0, 0},
          {"deliver", 0, 2478104614, 0, 0},
          {"select-page", 2, 4264482805, 1765310742, 2549741456},
          {"add-page", 0, 1422655525, 1542176840, 1392545686},
          {"deliver", 0, 2161873234, 0, 0},
          {"create", 1, 2517451886, 1324170610, 437316131},
          {"deliver", 1, 3506840601, 0, 0},
          {"add-image-doc", 2, 3980269444, 2004669408, 818698686}}},
        {"a picture's region carried through each participant's view transform", 909,
         {{"switch-any-doc", 2, 3659977163, 843323692, 1392905356},
          {"deliver", 2, 2495126108, 0, 0},
          {"deliver", 2, 1971017725, 0, 0},
          {"create", 1, 322538462, 1365291849, 1560266836},
          {"add-external-doc", 0, 1312692550, 2742852428, 3025929872},
          {"add-page", 1, 955293746, 2732317552, 2045994156}}},
        {"a background cleared while its page was set aside, the page listed again", 957,
         {{"add-image-doc", 0, 1955879056, 3183304517, 3949869324},
          {"create", 0, 2803883715, 258677195, 1071657380},
          {"deliver", 0, 3748560328, 0, 0},
          {"deliver", 0, 3536225499, 0, 0},
          {"create", 0, 3869534873, 3062657859, 3296221207},
          {"select-page", 0, 220323129, 1408963665, 2807781728},
          {"finish-downloads", 0, 652399942, 885318417, 1321152434},
          {"deliver", 0, 1937168932, 0, 0},
          {"deliver", 0, 1947350825, 0, 0},
          {"deliver", 0, 2897206403, 0, 0},
          {"restyle", 0, 3107375982, 1115297436, 3555461330},
          {"deliver", 1, 632150181, 0, 0},
          {"add-external-doc", 0, 1138678684, 2650836866, 4031470175},
          {"deliver", 0, 3068913002, 0, 0},
          {"deliver", 0, 3499083316, 0, 0},
          {"move", 0, 1850360274, 1388560344, 1552514363},
          {"move", 0, 1148568811, 3124912852, 511557991},
          {"deliver", 0, 2216174913, 0, 0},
          {"remove-doc", 1, 2118753294, 1645652289, 1477719303},
          {"create", 0, 1026636952, 4188476517, 530963416},
          {"finish-downloads", 0, 2400384783, 1914777569, 3490965757},
          {"deliver", 0, 1606575417, 0, 0},
          {"deliver", 1, 1901983275, 0, 0},
          {"deliver", 1, 2010222527, 0, 0},
          {"deliver", 0, 3972795102, 0, 0},
          {"create", 0, 1046573431, 3769971774, 2337593505},
          {"deliver", 0, 2285368321, 0, 0},
          {"move", 0, 307081472, 4280166867, 2025210844},
          {"switch-any-doc", 0, 2793374533, 1485828781, 3344859511},
          {"deliver", 0, 2505460244, 0, 0},
          {"deliver", 0, 3593024082, 0, 0},
          {"deliver", 0, 3544719807, 0, 0},
          {"clear", 0, 2767005771, 1299290811, 3922977862},
          {"deliver", 0, 3757875128, 0, 0},
          {"select-page", 0, 2852370783, 723877429, 2566318224},
          {"deliver", 0, 2034392732, 0, 0},
          {"finish-downloads", 2, 272303780, 4286522073, 1299564911},
          {"delete-page", 2, 547107998, 1880976667, 294514227}}},
        {"a picture deleted before the others had it", 1,
         {{"create", 2, 1212772558, 4008987433, 950313796},
          {"finish-downloads", 2, 1905341207, 1339257287, 3818931766},
          {"delete", 2, 3127490064, 2408381096, 2668999818}}},
        {"a picture cleared by its inserter before it loaded", 2,
         {{"create", 1, 2214892566, 938079834, 1917107524}, {"clear-user", 1, 1457046871, 652381854, 2303792663}}},
        {"a document background cleared before its picture loaded", 8,
         {{"add-image-doc", 1, 2358423931, 809389342, 2193576628}, {"clear", 1, 922884530, 2536371183, 3715858404}}},
        {"backgrounds of one page set by two participants at once", 207,
         {{"add-image-doc", 2, 2623404415, 2506859381, 1918383874},
          {"add-image-doc", 1, 3415824370, 1423224632, 2910526918}}},
        {"a background still waiting for its picture when a newer one is sent", 207,
         {{"add-image-doc", 2, 2623404415, 2506859381, 1918383874},
          {"add-image-doc", 1, 3415824370, 1423224632, 2910526918},
          {"finish-downloads", 2, 656996776, 1045868476, 4139342013}}},
        {"an older background completed with the newer one sent here", 207,
         {{"switch-doc", 1, 70915431, 3249073932, 2528900974},
          {"add-image-doc", 2, 2623404415, 2506859381, 1918383874},
          {"add-page", 1, 1196738848, 3695881795, 1978950298},
          {"add-image-doc", 1, 3415824370, 1423224632, 2910526918},
          {"finish-downloads", 2, 656996776, 1045868476, 4139342013}}},
        {"a background set here, cleared by a clear ordered before it", 9003,
         {{"add-image-doc", 2, 1752741520, 2495151983, 908729129},
          {"add-image-doc", 1, 3946277275, 2911435426, 3488550070},
          {"clear", 1, 475789574, 573325393, 2960362362},
          {"finish-downloads", 2, 3771490228, 3084011719, 955040570}}},
        {"a picture inserted under a shape of a peer whose clock is ahead", 133,
         {{"deliver", 0, 33138321, 0, 0},
          {"create", 0, 3944352313, 4209813445, 2782539856},
          {"deliver", 0, 3169818368, 0, 0},
          {"create", 2, 3079336533, 3120122038, 3753146068}}},
        {"a late joiner answered while a received background was still loading", 23,
         {{"deliver", 1, 2645976848, 0, 0},
          {"add-image-doc", 1, 1975691399, 1376615860, 4238669564},
          {"finish-downloads", 1, 206860432, 3659340790, 19250805},
          {"deliver", 1, 3101958774, 0, 0},
          {"deliver", 1, 1804386870, 0, 0}},
         RunKind::kJoining},
        {"a late joiner's announcement of a document removed while it joined", 51,
         {{"remove-doc", 1, 2924680173, 2920149176, 3244336688}},
         RunKind::kJoining},
        {"a participant back from its dump that held a page set aside, listed again later", 178,
         {{"create", 1, 2652372830, 465578883, 2698923942},
          {"deliver", 0, 3065646367, 0, 0},
          {"add-page", 0, 582365160, 1315145909, 375457334},
          {"deliver", 0, 1661703294, 0, 0},
          {"deliver", 1, 2424839226, 0, 0},
          {"join", 1, 4266511587, 327694915, 1334704201},
          {"deliver", 2, 4126484590, 0, 0},
          {"delete-page", 0, 3856715532, 2432439921, 4141383042},
          {"deliver", 2, 419745817, 0, 0},
          {"deliver", 1, 1020121816, 0, 0},
          {"delete-page", 2, 41225395, 1150547887, 2466889044},
          {"deliver", 2, 1254544043, 0, 0},
          {"deliver", 2, 4001650710, 0, 0},
          {"deliver", 2, 4234632289, 0, 0},
          {"deliver", 2, 1667377768, 0, 0},
          {"leave-and-return", 1, 2726636955, 222927230, 1270745315}},
         RunKind::kJoining},
        {"a join answer made while a picture inserted there was still loading", 309,
         {{"create", 1, 2966621104, 1562097037, 438267940}, {"join", 2, 2342067043, 4134710918, 2076270210}},
         RunKind::kJoining},
        {"a participant back from its dump takes its own shape sent again after a clear", 173,
         {{"join", 0, 1581903048, 4144158485, 3359482566},
          {"create", 0, 2120264449, 876185777, 2260723598},
          {"deliver", 0, 3579002034, 0, 0},
          {"deliver", 0, 631430417, 0, 0},
          {"restyle", 2, 1234561903, 1097736834, 2995945212},
          {"clear", 2, 3409910563, 935746094, 4131567825},
          {"undo", 2, 2263420569, 3373994674, 1473560210},
          {"leave-and-return", 2, 127065820, 974977741, 2552600010}},
         RunKind::kJoining},
        {"a participant back from its dump, its own switch of a tie it lost still on its way", 223,
         {{"join", 2, 2555790659, 2632225736, 3027257865},
          {"deliver", 1, 809982024, 0, 0},
          {"switch-doc", 1, 2611139041, 4223640437, 3495971146},
          {"deliver", 2, 2994140709, 0, 0},
          {"deliver", 1, 2015378159, 0, 0},
          {"deliver", 2, 112319122, 0, 0},
          {"switch-any-doc", 0, 3748107117, 2614696473, 2021224023},
          {"deliver", 2, 473230281, 0, 0},
          {"deliver", 2, 3538550767, 0, 0},
          {"deliver", 2, 3465602658, 0, 0},
          {"switch-any-doc", 2, 2763519850, 4068054226, 1725910195},
          {"deliver", 2, 4154232534, 0, 0},
          {"leave-and-return", 0, 3879078278, 3805309650, 4066425012}},
         RunKind::kJoining},
        {"a switch to a document whose removal reached a late joiner that never had it", 933,
         {{"create", 1, 1149518034, 1638413092, 3880703182},
          {"remove-doc", 0, 2373621593, 20809742, 4274544056},
          {"switch-doc", 1, 1603486183, 289123756, 4008923673}},
         RunKind::kJoining},
        {"a participant back from its dump, a document it removed announced by a late joiner", 340,
         {{"remove-doc", 1, 767470866, 3140666358, 3880271122},
          {"leave-and-return", 1, 207308377, 883554803, 2050182897}},
         RunKind::kJoining},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(runAndCompare(k.seed, k.steps, k.kind), "");
    }
}

TEST(ControllerConverge, BoardLinesDifferOnlyBeyondTheRegionsFloatNoise) {
    const std::string line = R"(  u/p-1 {"data":"0 0.214286 1 0.785714","rgn":"0 0.214286 1 0.785714","shape":"image"})";
    struct Row {
        const char* name;
        std::string other;
        bool same;
    };
    const Row rows[] = {
        {"identical", line, true},
        {"region through another view", R"(  u/p-1 {"data":"0 0.214286 1 0.785714","rgn":"0 0.214294 1 0.785706","shape":"image"})", true},
        {"region of another size", R"(  u/p-1 {"data":"0 0.214286 1 0.785714","rgn":"0 0.2 1 0.785714","shape":"image"})", false},
        {"region with a value less", R"(  u/p-1 {"data":"0 0.214286 1 0.785714","rgn":"0 0.214286 1","shape":"image"})", false},
        {"points differ in the last digit", R"(  u/p-1 {"data":"0 0.214287 1 0.785714","rgn":"0 0.214286 1 0.785714","shape":"image"})", false},
        {"another shape", R"(  u/p-2 {"data":"0 0.214286 1 0.785714","rgn":"0 0.214286 1 0.785714","shape":"image"})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sameBoardLine(line, row.other), row.same);
        EXPECT_EQ(firstDifference(line + "\nnext\n", row.other + "\nnext\n").first.empty(), row.same);
    }
}

namespace {

// Pages added to "doc0" and "docB", with shapes on the new pages and the first ones.
void buildPagesAndShapes(Participant& p) {
    p.create(kOvDrawRect, 10, 20);
    p.pageControl(kOrvaneWbCtrlAddPage, 1);
    p.create(kOvDrawPen, 30, 40);
    p.pageControl(kOrvaneWbCtrlAddPage, 2);
    p.create(kOvDrawText, 50, 60);
    p.switchDocument("docB");
    p.pageControl(kOrvaneWbCtrlAddPage, 1);
    p.create(kOvDrawEllipse, 70, 80);
    p.switchDocument("doc0");
}

}  // namespace

TEST(ControllerConverge, DumpLoadedIntoAFreshControllerRebuildsEveryPageAndShape) {
    Relay relay(1, 5);
    buildPagesAndShapes(relay.at(0));
    relay.settle();
    const std::string saved = relay.at(0).boardDigest();
    ASSERT_NE(saved.find("p0-4"), std::string::npos) << saved;  // the last shape drawn is on the board
    relay.leaveAndReturn(0);
    relay.settle();
    EXPECT_EQ(relay.at(0).boardDigest(), saved);
}

TEST(ControllerConverge, LateJoinerKeepsThePagesAddedBeforeAndSoDoesEveryone) {
    Relay relay(3, 3, 2);
    buildPagesAndShapes(relay.at(0));
    relay.settle();
    const std::string before = relay.at(0).boardDigest();
    EXPECT_EQ(relay.at(1).boardDigest(), before);
    // The join answer comes from a participant whose clock lags the joiner's (a re-send stamped as
    // an edit would then lose to the joiner's own default "doc0"). The joiner's default "doc0"
    // goes out before the answer arrives, then its own announcement.
    const size_t from = relay.wallOffsetMs(0) < relay.wallOffsetMs(1) ? 0 : 1;
    ASSERT_LT(relay.wallOffsetMs(from), relay.wallOffsetMs(2));
    relay.join(2, from);
    relay.settle();
    for (size_t i = 0; i < relay.size(); ++i) {
        SCOPED_TRACE("p" + std::to_string(i));
        EXPECT_EQ(relay.at(i).boardDigest(), before);
    }
}

TEST(ControllerConverge, JoinAnswerHoldsReceivedPicturesStillLoading) {
    Relay relay(3, 7, 2);
    relay.at(1).addImageDocument("docI1", 1);
    ASSERT_EQ(relay.at(1).finishAllDownloads(), 2u);  // its two backgrounds load and are sent
    relay.deliverAll();
    // Participant 0 holds both backgrounds' messages, their downloads not finished.
    size_t backgrounds = 0;
    for (const Sent& item : relay.at(0).record()) {
        if (item.text.find("\"order\":\"bg\"") != std::string::npos) ++backgrounds;
    }
    EXPECT_EQ(backgrounds, 2u);
    relay.join(2, 0);
    relay.settle();
    const std::string board = relay.at(1).boardDigest();
    ASSERT_NE(board.find("bg-docI1-2"), std::string::npos) << board;
    for (size_t i = 0; i < relay.size(); ++i) {
        SCOPED_TRACE("p" + std::to_string(i));
        EXPECT_EQ(relay.at(i).boardDigest(), board);
    }
}

// A repeat of an item delivered before a participant joined does not reach it, however often the
// item was repeated since: the joiner never had the shape, and its stale creation would bring it
// back on the joiner alone.
TEST(ControllerConverge, ARepeatOfARepeatReachesOnlyThoseThereAtTheFirstDelivery) {
    Relay relay(3, 11, 2);
    relay.deliverAll();
    const size_t shape = relay.delivered();
    relay.at(0).create(kOvDrawRect, 10, 20);
    relay.collect();
    ASSERT_TRUE(relay.deliverFrom(0));
    relay.at(0).deleteShapes(0, 0);
    relay.collect();
    ASSERT_TRUE(relay.deliverFrom(0));  // its removal
    relay.join(2, 0);
    const size_t repeat = relay.delivered();
    ASSERT_TRUE(relay.redeliver(shape));   // the shape once more, to those there before
    ASSERT_TRUE(relay.redeliver(repeat));  // and that repeat once more
    relay.settle();
    const std::string board = relay.at(0).boardDigest();
    EXPECT_EQ(board.find("p0-1"), std::string::npos) << board;
    for (size_t i = 1; i < relay.size(); ++i) {
        SCOPED_TRACE("p" + std::to_string(i));
        EXPECT_EQ(relay.at(i).boardDigest(), board);
    }
}

// A clear carries no time and no id of its own, so nobody can tell a repeated clear from a new one
// of the same shapes: a repeat reaches everyone, the participant that came back since included.
TEST(ControllerConverge, ARepeatedClearReachesAParticipantThatCameBack) {
    Relay relay(2, 12);
    relay.deliverAll();
    relay.at(0).create(kOvDrawRect, 10, 20);
    relay.deliverAll();
    relay.at(1).restyle(0, 5);
    relay.at(0).deleteShapes(0, 0);
    relay.collect();
    const size_t removal = relay.delivered();
    ASSERT_TRUE(relay.deliverFrom(0));
    ASSERT_TRUE(relay.deliverFrom(1));  // the restyle, ordered after the removal, brings the shape back
    const std::string restored = relay.at(0).boardDigest();
    ASSERT_NE(restored.find("p0-1"), std::string::npos) << restored;
    relay.leaveAndReturn(1);
    ASSERT_EQ(relay.at(1).boardDigest(), restored);
    ASSERT_TRUE(relay.redeliver(removal));
    relay.settle();
    EXPECT_EQ(relay.at(0).boardDigest().find("p0-1"), std::string::npos);
    EXPECT_EQ(relay.at(1).boardDigest(), relay.at(0).boardDigest());
}

#pragma once
// A controller stand-in for the undo tests: it logs every call the commands and the manager make,
// keeps the records and clear messages they send, and holds a small board (shape records by id)
// to which drawShapeObj and clearShapeObj are applied the way a page canvas applies them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "undo/tests/NullWbController.h"

namespace undotest {

inline const orvane::UserID kMe{"alice", "app"};

inline OvShapeID sid(std::string id, orvane::UserID user = kMe) {
  return {std::move(user), std::move(id)};
}

// The parts the tests give their shapes.
constexpr uint16_t kMove = kOvInfoPoints | kOvInfoRegion;
constexpr uint16_t kAllTestParts =
    kOvInfoPoints | kOvInfoStyle | kOvInfoText | kOvInfoOrder | kOvInfoRegion | kOvInfoVisible;

// A complete rectangle record on page, its geometry and look derived from seed.
inline OvShapeObjInfo fullRecord(const std::string& page, int seed, orvane::UserID user = kMe) {
  OvShapeObjInfo r;
  r.type = kOvDrawRect;
  r.user = std::move(user);
  r.pageId = page;
  const float s = static_cast<float>(seed);
  r.points = {s, s + 1, s + 10, s + 20};
  r.rgn = {s, s + 1, s + 10, s + 20};
  r.style.lineWidth = static_cast<uint32_t>(seed % 7 + 1);
  r.style.lineColor = {0.1f * static_cast<float>(seed % 10), 0, 0, 1};
  r.textInfo.text = "t" + std::to_string(seed);
  r.order = kOvOrderNormal;
  r.orderTime = "2024-01-01 00:00:" + std::to_string(seed % 60);
  r.visible = true;
  r.flags = kAllTestParts;
  return r;
}

// The shape's record as a shape reports it when asked for the parts in mask: identity plus those
// parts, every other part left at its default.
inline OvShapeObjInfo partsOf(const OvShapeObjInfo& r, uint16_t mask) {
  OvShapeObjInfo p;
  p.type = r.type;
  p.user = r.user;
  p.pageId = r.pageId;
  if (mask & kOvInfoPoints) {
    p.points = r.points;
    p.rotation = r.rotation;
  }
  if (mask & kOvInfoStyle) p.style = r.style;
  if (mask & kOvInfoText) p.textInfo = r.textInfo;
  if (mask & kOvInfoOrder) {
    p.order = r.order;
    p.orderTime = r.orderTime;
  }
  if (mask & kOvInfoRegion) p.rgn = r.rgn;
  if (mask & kOvInfoVisible) p.visible = r.visible;
  p.flags = mask;
  return p;
}

// Record of a shape that does not exist.
inline OvShapeObjInfo absent() { return OvShapeObjInfo{}; }

inline std::string describe(const OvShapeObjInfo& r) {
  std::ostringstream o;
  o << "{type " << r.type << " page " << r.pageId << " flags " << r.flags << " pts";
  for (float p : r.points) o << ' ' << p;
  o << " rot " << r.rotation << " rgn " << r.rgn.left << ',' << r.rgn.top << ',' << r.rgn.right
    << ',' << r.rgn.bottom << " width " << r.style.lineWidth << " red " << r.style.lineColor.r
    << " text " << r.textInfo.text << " order " << r.order << '/' << r.orderTime << " visible "
    << r.visible << '}';
  return o.str();
}

// Equal in every field the tests use.
inline bool sameRecord(const OvShapeObjInfo& a, const OvShapeObjInfo& b) {
  return describe(a) == describe(b) && a.user == b.user;
}

inline ::testing::AssertionResult sameBoard(const std::map<OvShapeID, OvShapeObjInfo>& actual,
                                            const std::map<OvShapeID, OvShapeObjInfo>& expected) {
  for (const auto& [id, rec] : expected) {
    auto it = actual.find(id);
    if (it == actual.end()) return ::testing::AssertionFailure() << "missing shape " << id.id;
    if (!sameRecord(it->second, rec)) {
      return ::testing::AssertionFailure() << "shape " << id.id << " is " << describe(it->second)
                                           << ", expected " << describe(rec);
    }
  }
  for (const auto& [id, rec] : actual) {
    if (!expected.count(id)) return ::testing::AssertionFailure() << "unexpected shape " << id.id;
  }
  return ::testing::AssertionSuccess();
}

struct ClearMsg {
  OrvaneWbClearType clearType;
  OrvaneClearReqType reqType;
  orvane::UserID user;
  std::map<std::string, uint64_t> pageCounts;
  std::vector<OvShapeID> ids;
};

class RecordingController : public NullWbController {
 public:
  int drawShapeObj(OvShapeID id, const OvShapeObjInfo& info) override {
    calls.push_back("draw " + id.id);
    auto it = board.find(id);
    if (it == board.end()) {
      board.emplace(id, info);
    } else {
      applyParts(it->second, info);
    }
    return 0;
  }

  int sendShapeObjInfo(OvShapeID id, const OvShapeObjInfo& info, bool final) override {
    calls.push_back("send " + id.id);
    sent.push_back({id, info});
    sentFinal.push_back(final);
    return 0;
  }

  int clearShapeObj(OvShapeID id) override {
    calls.push_back("clear " + id.id);
    board.erase(id);
    return 0;
  }

  int sendClearObjInfo(OrvaneWbClearType clearType, OrvaneClearReqType reqType, orvane::UserID user,
                       const std::map<std::string, uint64_t>& pageCounts,
                       const std::vector<OvShapeID>& ids) override {
    std::string c = "clearMsg";
    for (const auto& id : ids) c += " " + id.id;
    calls.push_back(c);
    clearMsgs.push_back({clearType, reqType, std::move(user), pageCounts, ids});
    return 0;
  }

  void onUndoRedoStatus(bool canUndo, bool canRedo) override {
    calls.push_back(std::string("status ") + (canUndo ? "1" : "0") + (canRedo ? "1" : "0"));
    statuses.push_back({canUndo, canRedo});
  }

  void forget() {
    calls.clear();
    sent.clear();
    sentFinal.clear();
    clearMsgs.clear();
    statuses.clear();
  }

  std::vector<std::string> calls;
  std::vector<std::pair<OvShapeID, OvShapeObjInfo>> sent;
  std::vector<bool> sentFinal;
  std::vector<ClearMsg> clearMsgs;
  std::vector<std::pair<bool, bool>> statuses;
  std::map<OvShapeID, OvShapeObjInfo> board;

 private:
  // An existing shape takes the parts the record carries, as a canvas's setShapeInfo does.
  static void applyParts(OvShapeObjInfo& shape, const OvShapeObjInfo& r) {
    if (r.flags & kOvInfoPoints) {
      shape.points = r.points;
      shape.rotation = r.rotation;
    }
    if (r.flags & kOvInfoStyle) shape.style = r.style;
    if (r.flags & kOvInfoText) shape.textInfo = r.textInfo;
    if (r.flags & kOvInfoOrder) {
      shape.order = r.order;
      shape.orderTime = r.orderTime;
    }
    if (r.flags & kOvInfoRegion) shape.rgn = r.rgn;
    if (r.flags & kOvInfoVisible) shape.visible = r.visible;
    shape.flags = static_cast<uint16_t>(shape.flags | r.flags);
  }
};

}  // namespace undotest

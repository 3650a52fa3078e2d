/*
 * Checks the ordering and equality of OvShapeID, the defaults and copying of OvShapeObjInfo, and
 * the flags ovEffectiveInfoFlags keeps for each draw type, each as a small table of cases.
 */
#include <gtest/gtest.h>

#include "drawing/OvShapeID.h"
#include "drawing/OvShapeObjInfo.h"

namespace {

// Arguments are user id, app id, then the id itself.
OvShapeID sid(const char* user, const char* app, std::string id) { return {{user, app}, std::move(id)}; }

// The app id is compared before the id and the user id; ids compare byte by byte as unsigned
// values, with a proper prefix first; if only the user differs, the user id decides.
TEST(OvShapeID, OrderTable) {
  struct Case {
    const char* name;
    OvShapeID a, b;
    bool less, greater, equal;
  } cases[] = {
      {"proper prefix sorts first", sid("u", "a", "12"), sid("u", "a", "123"), true, false, false},
      {"bytes compare unsigned", sid("u", "a", "\x7f" "zz"), sid("u", "a", "\x80"), true, false, false},
      {"app id decides before the ids", sid("u", "b", "1"), sid("u", "a", "9"), false, true, false},
      {"app id before user id", sid("z", "a", "5"), sid("a", "b", "5"), true, false, false},
      {"equal", sid("u", "a", "7"), sid("u", "a", "7"), false, false, true},
      {"same id, other user", sid("u", "a", "7"), sid("v", "a", "7"), true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a < c.b, c.less) << c.name;
    EXPECT_EQ(c.b < c.a, c.greater) << c.name;
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
    EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
  }
}

// The copy is deep: clearing the source's points and text afterwards leaves the copy's own values
// intact.
TEST(OvShapeObjInfo, DefaultAndCopy) {
  OvShapeObjInfo info;
  EXPECT_EQ(info.flags, 0);
  EXPECT_EQ(info.user.userId, "0");
  EXPECT_EQ(info.user.appId, "");
  info.points = {1, 2, 3, 4};
  info.clipData = {5, 6};
  info.clipSegments = {2};
  info.textInfo.text = "hi";
  info.flags = kOvInfoPoints;  // copying ignores the flags
  OvShapeObjInfo copy = info;
  info.points.clear();
  info.textInfo.text.clear();
  EXPECT_EQ(copy.points, (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(copy.clipSegments, std::vector<size_t>{2});
  EXPECT_EQ(copy.textInfo.text, "hi");
}

// Each row gives input flags and the result ovEffectiveInfoFlags must return for that draw type;
// the same input gives different results for text than for line or pen.
TEST(OvShapeObjInfo, TextAndStyleImagePartsExcludeEachOther) {
  struct Case {
    OvWbDrawType type;
    uint16_t flags, expected;
  } cases[] = {
      {kOvDrawText, 0x047, 0x005},
      {kOvDrawLine, 0x047, 0x043},
      {kOvDrawPen, 0x7ff, 0x7fb},
      {kOvDrawText, 0x7ff, 0x7bd},
  };
  for (const auto& c : cases) EXPECT_EQ(ovEffectiveInfoFlags(c.type, c.flags), c.expected) << c.type;
}

}  // namespace

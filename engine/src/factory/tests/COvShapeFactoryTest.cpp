/*
 * Tests the shape factory. Each kind in kKinds must give a shape that reports that type and the
 * id, page and owner it was made with. Types outside the set must give null. For every kind, a
 * full record applied with setShapeInfo must read back through getShapeInfo, within what that kind
 * keeps. Each shape comes from a fresh factory through create().
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "factory/COvShapeFactory.h"
#include "shapes/IOvShapeObj.h"

namespace {

const OvShapeID kId{{"u7", "app3"}, "70001"};
const orvane::UserID kOwner{"u7", "app3"};

// The factory's result is owned by the caller, so it is wrapped at once. A null result becomes an
// empty pointer, which the tests compare with nullptr.
std::unique_ptr<IOvShapeObj> create(OvWbDrawType type) {
    COvShapeFactory factory;
    return std::unique_ptr<IOvShapeObj>(factory.createShapeObj(kId, "doc1-2", kOwner, type));
}

// The kinds the factory makes, with the shape types they report.
const std::set<uint32_t> kKinds = {4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

// Every part but the picture and media references (which need a resource cache) and the clip data
// (which needs erasing).
OvShapeObjInfo fullRecord(OvWbDrawType type) {
    OvShapeObjInfo info;
    info.type = type;
    info.user = kOwner;
    info.pageId = "doc1-2";
    // Arcs take exactly three points, curves exactly four.
    info.points = {10, 20, 60, 80, 90, 30};
    // Six numbers give three points; curves get one more pair, making eight numbers for four
    // points.
    if (type == kOvDrawCurve) info.points.insert(info.points.end(), {120, 40});
    info.style.lineColor = {0.2f, 0.4f, 0.6f, 1};
    info.style.lineWidth = 5;
    info.style.fillColor = {1, 0.5f, 0, 1};
    info.style.fillType = kOvFillNone;
    info.textInfo.format.size = 24;
    info.textInfo.format.style = kOvFontBold;
    info.textInfo.format.color = {0, 0, 1, 1};
    info.textInfo.text = "Hello \xE4\xBD\xA0\xE5\xA5\xBD";
    info.mediaPlay = {true, 2.5f, true};
    info.order = kOvOrderFront;
    info.orderTime = "1700000000123";
    info.visible = true;
    info.fmtVersion = kOvPointsFmtV1;
    // The flags mark which parts of the record are filled; media references and clip data are left
    // unflagged.
    info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoText | kOvInfoOrder | kOvInfoVisible | kOvInfoFmtVersion |
                 kOvInfoMediaPlay;
    return info;
}

}  // namespace

TEST(ShapeFactory, MakesEveryKindWithItsTypeAndIdentity) {
    for (uint32_t t : kKinds) {
        auto shape = create(static_cast<OvWbDrawType>(t));
        ASSERT_NE(shape, nullptr) << "type " << t;
        OvWbDrawType reported = kOvDrawUnknown;
        shape->getType(reported);
        EXPECT_EQ(reported, t);
        EXPECT_EQ(shape->getShapeId().id, kId.id);
        EXPECT_EQ(shape->getPageId(), "doc1-2");
        EXPECT_TRUE(shape->getUserId() == kOwner) << "type " << t;
    }
}

TEST(ShapeFactory, TypesWithoutAShapeKindGiveNull) {
    // Each value here lies outside kKinds, so every one must take the factory's default branch.
    for (uint32_t t : {0u, 1u, 2u, 3u, 10u, 11u, 24u, 25u, 0xFFFFFFFFu}) {
        EXPECT_EQ(create(static_cast<OvWbDrawType>(t)), nullptr) << "type " << t;
    }
}

TEST(ShapeFactory, FullRecordAppliedAndReadBackMatchesForEachKind) {
    for (uint32_t t : kKinds) {
        const auto type = static_cast<OvWbDrawType>(t);
        auto shape = create(type);
        ASSERT_NE(shape, nullptr);
        const OvShapeObjInfo in = fullRecord(type);
        shape->setShapeInfo(in);

        OvShapeObjInfo out;
        // Asks for the same parts that were set. The checks below then read the flags again to see
        // which of style and text the shape actually kept.
        out.flags = in.flags;
        shape->getShapeInfo(out);
        SCOPED_TRACE("type " + std::to_string(t));
        EXPECT_EQ(out.type, type);
        EXPECT_EQ(out.pageId, in.pageId);
        EXPECT_TRUE(out.user == in.user);
        EXPECT_EQ(out.order, in.order);
        EXPECT_EQ(out.orderTime, in.orderTime);
        EXPECT_EQ(out.visible, in.visible);
        EXPECT_EQ(out.fmtVersion, in.fmtVersion);
        // Every kind keeps at least its first point, so points[0] and points[1] must still be 10
        // and 20.
        ASSERT_GE(out.points.size(), 2u);
        EXPECT_EQ(out.points[0], 10);
        EXPECT_EQ(out.points[1], 20);
        if (type == kOvDrawText) {
            // Text records carry the text part instead of a style.
            EXPECT_EQ(out.flags & (kOvInfoStyle | kOvInfoText), kOvInfoText);
            EXPECT_EQ(out.textInfo.text, in.textInfo.text);
            EXPECT_EQ(out.textInfo.format.size, in.textInfo.format.size);
            EXPECT_EQ(out.textInfo.format.style, in.textInfo.format.style);
            EXPECT_EQ(out.textInfo.format.color.b, 1);
            // A text shape keeps only the first two of the three points given: four numbers, the
            // second point being (60, 80).
            EXPECT_EQ(out.points.size(), 4u);
            EXPECT_EQ(out.points[2], 60);
        } else if (type != kOvDrawVideo && type != kOvDrawAudio) {  // media shapes draw nothing: no style
            EXPECT_EQ(out.flags & (kOvInfoStyle | kOvInfoText), kOvInfoStyle);
            EXPECT_EQ(out.style.lineWidth, 5u);
            EXPECT_FLOAT_EQ(out.style.lineColor.g, 0.4f);
            EXPECT_FLOAT_EQ(out.style.fillColor.g, 0.5f);
            EXPECT_EQ(out.style.fillType, kOvFillNone);
        }
        // Only video and audio are checked for play state; the record sets it for every kind.
        if (type == kOvDrawVideo || type == kOvDrawAudio) {
            EXPECT_EQ(out.mediaPlay.playing, true);
            EXPECT_FLOAT_EQ(out.mediaPlay.time, 2.5f);
        }
    }
}

// The limits a shape is checked against before it is sent are the reader's: for each part at its
// largest readable value and one beyond it, the check agrees with what a peer's reader makes of the
// written message.
#include "messages/ObjectLimits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MessageTestKit.h"
#include "messages/MessageLimits.h"
#include "messages/ObjectMessageReader.h"

namespace {

using namespace orvane;

// Every part is filled inside its limit, so a case fails only through the one part it changes.
OvShapeObjInfo baseRecord(OvWbDrawType type) {
    OvShapeObjInfo info;
    info.type = type;
    info.user = UserID{"u1", "a1"};
    info.pageId = "doc0-1";
    info.points = {1, 2, 3, 4};
    info.style.lineWidth = 3;
    info.textInfo.text = "t";
    info.textInfo.format.size = 12;
    info.imageInfo = OvImageInfo{"https://img.example/x.png", 30, 20, "", ""};
    info.mediaInfo.url = "https://m.example/a.mp3";
    info.orderTime = "2024-05-06T07:08:09.010Z";
    info.visible = true;
    // Flags every part a full announcement sends, so each limited part is written and checked.
    info.flags = 0xFFEF;
    return info;
}

// A change to one part of a record of the given type, applied at the limit and one step past it.
struct LimitCase {
    const char* part;
    OvWbDrawType type;
    std::function<void(OvShapeObjInfo&, size_t extra)> set;  // extra 0: at the limit, 1: beyond it
};

TEST(ObjectLimits, AgreeWithTheReaderAtAndBeyondEachLimit) {
    const LimitCase cases[] = {
        {"points", kOvDrawPen, [](OvShapeObjInfo& i, size_t x) { i.points.assign(2 * kMaxShapePoints + 2 * x, 1.0f); }},
        {"coordinate", kOvDrawPen, [](OvShapeObjInfo& i, size_t x) { i.points[0] = x ? 2 * kMaxCoordinate : kMaxCoordinate; }},
        {"line width", kOvDrawRect, [](OvShapeObjInfo& i, size_t x) { i.style.lineWidth = kMaxLineWidth + x; }},
        {"text", kOvDrawText, [](OvShapeObjInfo& i, size_t x) { i.textInfo.text.assign(kMaxTextBytes + x, 'a'); }},
        {"font size", kOvDrawText, [](OvShapeObjInfo& i, size_t x) { i.textInfo.format.size = kMaxFontSize + x; }},
        {"image address", kOvDrawImage,
         [](OvShapeObjInfo& i, size_t x) { i.imageInfo.url = "https://a/" + std::string(kMaxUrlBytes - 10 + x, 'u'); }},
        {"image size", kOvDrawImage, [](OvShapeObjInfo& i, size_t x) { i.imageInfo.width = kMaxImageSide + static_cast<int32_t>(x); }},
        {"erased pieces", kOvDrawPen,
         [](OvShapeObjInfo& i, size_t x) {
             // One segment spans all floats, keeping segments and data consistent; the step past
             // adds one x,y pair to both.
             i.clipData.assign(kMaxClipFloats + 2 * x, 1.0f);
             i.clipSegments = {kMaxClipFloats + 2 * x};
         }},
    };
    for (const LimitCase& k : cases) {
        for (size_t extra : {0u, 1u}) {
            SCOPED_TRACE(std::string(k.part) + (extra ? " beyond" : " at the limit"));
            OvShapeObjInfo info = baseRecord(k.type);
            k.set(info, extra);
            std::string why;
            // A failing check puts its reason in why, printed if the expectation below fails.
            const bool fits = objectWithinLimits(info, why);
            msgtest::FrozenWriter fw;
            const std::string text = fw.writer.toDrawJson(OvShapeID{info.user, "7"}, info, true, nullptr);
            OvObjectMessage read;
            std::string readWhy;
            // The reader runs only when the whole text passes the message-level limit, as a
            // receiver would.
            const bool readable = messageWithinLimits(text) && readObjectMessage(text, read, readWhy);
            // At the limit the record must pass, and one step beyond it must fail.
            EXPECT_EQ(fits, extra == 0) << why;
            // Sender check and reader must agree, so nothing passes the check that a peer refuses.
            EXPECT_EQ(fits, readable) << "reader: " << readWhy;
        }
    }
}

}  // namespace
